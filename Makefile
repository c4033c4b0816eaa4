# The two commands a newcomer needs:  make demo   and   make test
BUILD   ?= build
EXAMPLE ?= snake_river
JOBS    ?= $(shell nproc)

.PHONY: setup build test demo bench clean

setup:
	@./scripts/setup.sh

build: setup
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Runs the program's main job on the example basin in a scratch copy of it,
# answering the console from the example's input file.
demo: build
	@rm -rf $(BUILD)/demo && mkdir -p $(BUILD)/demo
	@cp -r examples/$(EXAMPLE)/. $(BUILD)/demo/
	@cd $(BUILD)/demo && ../wpp < ../../examples/$(EXAMPLE).input; \
	  status=$$?; echo "wpp exit status $$status; outputs in $(BUILD)/demo"; exit $$status

bench: setup
	@cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DWPP_ASSERTS=OFF \
	  -DWPP_TESTS=OFF -DWPP_BENCH=ON >/dev/null
	@cmake --build build-bench -j $(JOBS)
	@for b in build-bench/bench_*; do echo "== $$b"; $$b || exit 1; done

clean:
	rm -rf $(BUILD) build-bench
