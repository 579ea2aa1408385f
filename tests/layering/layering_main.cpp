// kavro_layering ROOT [--counts]: checks the order of the folders of the
// checkout at ROOT; prints each upward include as "file:line: what" and ends
// with status 1 when there is any, 2 when ROOT holds no folder of the order.
// With --counts it also prints the includes between folders, a row a pair.
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "layers.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3 || (argc == 3 && std::string_view(argv[2]) != "--counts")) {
    std::fprintf(stderr, "usage: %s ROOT [--counts]\n", argv[0]);
    return 2;
  }
  const kavro::layers::Report report =
      kavro::layers::Check(argv[1], kavro::layers::ENGINE_EXCEPTIONS());
  if (report.files == 0) {
    std::fprintf(stderr, "%s holds no source file of the engine's folders\n", argv[1]);
    return 2;
  }
  if (argc == 3) {
    std::map<std::pair<std::string, std::string>, int> counts;
    for (const auto& inc : report.includes)
      if (inc.from != inc.to) ++counts[{inc.from, inc.to.empty() ? "(none)" : inc.to}];
    std::printf("| from | to | includes |\n|---|---|---|\n");
    for (const auto& [pair, n] : counts)
      std::printf("| %s | %s | %d |\n", pair.first.c_str(), pair.second.c_str(), n);
  }
  for (const auto& f : report.findings) std::printf("%s\n", f.Text().c_str());
  std::printf("%d files, %zu includes read; %zu against the order of the folders\n",
              report.files, report.includes.size(), report.findings.size());
  return report.findings.empty() ? 0 : 1;
}
