// The peer of "quillet-cli check" in scripts/bench: parses an XML file into pugixml's
// DOM, counts its nodes and frees it, as a whole process.
#include <cstdio>
#include <pugixml.hpp>
#include <vector>

int main(int argc, char **argv)
{
  if (argc != 2) {
    std::fprintf(stderr, "usage: pugixmlCount FILE\n");
    return 2;
  }
  pugi::xml_document document;
  if (!document.load_file(argv[1])) {
    std::fprintf(stderr, "pugixmlCount: cannot parse %s\n", argv[1]);
    return 1;
  }
  long long count = 0;
  std::vector<pugi::xml_node> pending{document};
  while (!pending.empty()) {
    const pugi::xml_node node = pending.back();
    pending.pop_back();
    ++count;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
      pending.push_back(child);
  }
  std::printf("%s: %lld nodes\n", argv[1], count);
  return 0;
}
