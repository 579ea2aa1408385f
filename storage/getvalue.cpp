// The value text of a KEY=VALUE line.
#include "storage/dims.h"

namespace kavro {

Text72 GET_VALUE(const Text72& line) {
  const std::string_view v = line.view();
  const std::size_t eq = v.find('=');
  if (eq == std::string_view::npos) return Text72();
  return Text72(v.substr(eq + 1));
}

}  // namespace kavro
