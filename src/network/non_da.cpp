#include "network/non_da.hpp"

#include <stdexcept>

namespace wpp {

void non_da(Io&, Store&) { throw std::logic_error("non_da is not built yet"); }

}  // namespace wpp
