// The README's relative links (its pictures among them) name files of the repository.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The targets of the Markdown links "[text](target)" and "![text](target)" that are paths of the
// repository: no scheme, no mail address, no anchor of the page itself.
std::vector<std::string> relativeLinks(const std::string& markdown) {
    std::vector<std::string> out;
    for (size_t at = markdown.find("]("); at != std::string::npos; at = markdown.find("](", at + 2)) {
        size_t from = at + 2, end = markdown.find_first_of(") \n", from);
        if (end == std::string::npos) break;
        std::string target = markdown.substr(from, end - from);
        target = target.substr(0, target.find('#'));
        if (target.empty() || target.find(':') != std::string::npos) continue;
        out.push_back(target);
    }
    return out;
}

TEST(Readme, RelativeLinksNameFilesThatExist) {
    fs::path root = REPOSITORY_DIR;
    std::ifstream in(root / "README.md", std::ios::binary);
    ASSERT_TRUE(in);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> links = relativeLinks(text.str());
    for (const std::string& link : links) EXPECT_TRUE(fs::exists(root / link)) << "README.md links to a missing " << link;
    // Its pictures of the screens are among them.
    size_t pictures = 0;
    for (const std::string& link : links)
        if (link.rfind("docs/", 0) == 0 && fs::path(link).extension() == ".svg") ++pictures;
    EXPECT_GE(pictures, 4u);
}

TEST(Readme, LinksAreFoundAsWritten) {
    EXPECT_EQ(relativeLinks("![a](docs/x.svg) [b](https://example.org) [c](#keys) [d](docs/man/v.1#top) [e](mailto:x)"),
              (std::vector<std::string>{"docs/x.svg", "docs/man/v.1"}));
}

}  // namespace
