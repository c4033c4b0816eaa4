# The two commands a newcomer needs:  make demo   and   make test
# build/ holds the program a user runs: optimised, without assertions.
# build-test/ holds the program, the tests and their tools, with assertions on.
BUILD      ?= build
TEST_BUILD ?= build-test
EXAMPLE    ?= snake_river
JOBS       ?= $(shell nproc)
# A test translation unit takes up to about 500 MB to compile: at most 12 at once keep
# the test build under 8 GB of memory on any machine.
TEST_JOBS  ?= $(shell n=$(JOBS); [ $$n -gt 12 ] && n=12; echo $$n)

.PHONY: setup build test test-asan lint demo bench fuzz clean

setup:
	@./scripts/setup.sh

# The program alone, optimised: what the demo runs.
build: setup
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DWPP_ASSERTS=OFF -DWPP_TESTS=OFF >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target wpp

# Everything with assertions (the program, the tests and their tools), then every test.
# The program of `make build` is built first: the tests of the faults a user meets run
# both programs.
test: build
	@cmake -S . -B $(TEST_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWPP_WERROR=ON \
	  -DWPP_RELEASE_BINARY=$(CURDIR)/$(BUILD)/wpp >/dev/null
	@cmake --build $(TEST_BUILD) -j $(TEST_JOBS)
	@cd $(TEST_BUILD) && ctest --output-on-failure -j $(JOBS)

# The same tests with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/:
# a memory error, a leak or undefined behaviour in the program or a test fails the run.
ASAN_BUILD ?= build-asan
# A finding exits with 86, which no run of the program uses, so that a test expecting
# a stop (status 1) of the real binary still fails on it.
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:allocator_may_return_null=1:exitcode=86 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:exitcode=86

test-asan: setup
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWPP_SANITIZE=ON -DWPP_WERROR=ON >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(TEST_JOBS)
	@cd $(ASAN_BUILD) && $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS)

# The code's own gates: every C++ file as .clang-format lays it out, and the checks of
# .clang-tidy passed by src/ and tools/ (configured with clang in build-tidy/, with the
# tests, so that the tools under tools/ have their compile commands too).
lint: setup
	@git ls-files '*.cpp' '*.hpp' | xargs clang-format --dry-run -Werror
	@cmake -S . -B build-tidy -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
	  -DCMAKE_CXX_COMPILER=clang++ -DWPP_TESTS=ON >/dev/null
	@run-clang-tidy -p build-tidy -j $(JOBS) -quiet src/ tools/ >build-tidy/tidy.log 2>&1 || \
	  { grep -E "(warning|error):" build-tidy/tidy.log | sort -u; exit 1; }
	@echo "lint: the layout and the checks pass"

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
	@rm -rf build-bench/results && mkdir -p build-bench/results
	@for b in build-bench/bench_*; do echo "== $$b"; \
	  $$b --benchmark_out=$(CURDIR)/build-bench/results/$$(basename $$b).json \
	    --benchmark_out_format=json || exit 1; done
	@echo; echo "== each benchmark against its plain baseline of the same run (ratio = time / baseline)"
	@python3 bench/bench_table.py build-bench/results

# The libFuzzer harnesses under fuzz/, built with clang and both sanitizers in
# build-fuzz/, each run for FUZZ_SECONDS, all at once (FUZZ_FORK processes each).
FUZZ_BUILD   ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_FORK    ?= 1
fuzz: setup
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DWPP_TESTS=OFF -DWPP_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@fuzz/run.sh $(FUZZ_SECONDS) $(FUZZ_FORK) $(FUZZ_BUILD)

clean:
	rm -rf $(BUILD) $(TEST_BUILD) $(ASAN_BUILD) build-bench build-tidy $(FUZZ_BUILD)
