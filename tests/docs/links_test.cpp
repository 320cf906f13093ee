// The README and the pages under docs/ link to each other, to pictures and to
// source files by relative paths: every such link must lead somewhere, its
// #anchor included, and every page must be reachable from the README.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Checks the Markdown pages for relative links that lead nowhere and for pages the README does not
// link to. Fenced blocks and code spans are blanked first, link targets are taken from the
// remaining prose, and headings become anchors by a slug rule. A link's file part is resolved
// against its page's directory and its #part checked against the target's anchors. broken_links
// turns all this into messages, run on a scratch tree with known faults and on the tree at
// ZU_SOURCE_DIR.
std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The lines outside fenced code blocks, with inline code spans blanked out:
// text in code is shown as is, never followed.
std::vector<std::string> prose_lines(const std::string& markdown) {
    std::vector<std::string> lines;
    std::istringstream in(markdown);
    bool fenced = false;
    for (std::string line; std::getline(in, line);) {
        // A line beginning with three backticks opens or closes a fence and is itself dropped.
        if (line.rfind("```", 0) == 0) {
            fenced = !fenced;
            continue;
        }
        if (fenced) continue;
        bool in_code = false;
        for (char& c : line) {
            // The opening backtick is blanked with its span and the closing one kept; a span
            // cannot cross lines, and an unpaired backtick blanks the rest of its line.
            if (c == '`') in_code = !in_code;
            if (in_code) c = ' ';
        }
        lines.push_back(line);
    }
    return lines;
}

// Targets of [text](target) and ![alt](target), web addresses left out.
std::vector<std::string> relative_links(const std::string& markdown) {
    std::vector<std::string> links;
    for (const auto& line : prose_lines(markdown)) {
        for (std::size_t at = line.find("]("); at != std::string::npos; at = line.find("](", at + 2)) {
            // The target runs to the first ')' after "]("; a line with no such ')' ends the scan
            // of that line.
            const std::size_t end = line.find(')', at + 2);
            if (end == std::string::npos) break;
            std::string target = line.substr(at + 2, end - at - 2);
            // Text after the first space is a title: docs/a.md "A page" yields docs/a.md.
            if (const auto space = target.find(' '); space != std::string::npos) target.resize(space);  // a title
            if (target.find("://") != std::string::npos || target.rfind("mailto:", 0) == 0) continue;
            links.push_back(target);
        }
    }
    return links;
}

// The anchors a page's headings get: lower case, punctuation dropped, spaces
// to hyphens.
std::set<std::string> anchors(const std::string& markdown) {
    std::set<std::string> found;
    std::istringstream in(markdown);
    bool fenced = false;
    for (std::string line; std::getline(in, line);) {
        // The fence line toggles the state itself; it begins with a backtick, so it is never taken
        // as a heading.
        if (line.rfind("```", 0) == 0) fenced = !fenced;
        if (fenced || line.empty() || line[0] != '#') continue;
        const std::size_t text = line.find_first_not_of('#');
        // A heading needs a space after its hashes, so "#not a heading" gives no anchor.
        if (text == std::string::npos || line[text] != ' ') continue;
        std::string slug;
        for (const char c : line.substr(text + 1)) {
            const auto u = static_cast<unsigned char>(c);
            // Letters, digits, hyphens, underscores and non-ASCII bytes are kept in lower case and
            // each space becomes a hyphen: "`-scene` and `-frames`" gives "-scene-and--frames".
            if (std::isalnum(u) || c == '-' || c == '_' || u >= 0x80) slug += static_cast<char>(std::tolower(u));
            if (c == ' ') slug += '-';
        }
        found.insert(slug);
    }
    return found;
}

// Every page: the README and each .md under docs/.
std::vector<fs::path> pages(const fs::path& root) {
    std::vector<fs::path> found = {root / "README.md"};
    std::error_code error;
    // With an error_code, a missing docs directory yields no pages instead of throwing.
    for (const auto& item : fs::directory_iterator(root / "docs", error)) {
        if (item.path().extension() == ".md") found.push_back(item.path());
    }
    // Only the docs pages are sorted, so the README stays first and the messages' order does not
    // depend on the directory's.
    std::sort(found.begin() + 1, found.end());
    return found;
}

// One line per link that leads nowhere, and per page the README does not
// link to.
std::vector<std::string> broken_links(const fs::path& root) {
    std::vector<std::string> problems;
    std::set<fs::path> linked_from_readme;
    for (const auto& page : pages(root)) {
        // A page that is not there is one message, and its links go unchecked.
        if (!fs::exists(page)) {
            problems.push_back(page.filename().string() + " is missing");
            continue;
        }
        const std::string text = read_text(page);
        for (const auto& link : relative_links(text)) {
            const std::size_t hash = link.find('#');
            const std::string file = link.substr(0, hash);
            // A bare #anchor points at its own page; any other file part is taken from the page's
            // directory and normalised, so ../README.md from docs/a.md becomes root/README.md.
            const fs::path target = file.empty() ? page : (page.parent_path() / file).lexically_normal();
            const std::string where = fs::relative(page, root).string() + ": " + link;
            if (!fs::exists(target)) {
                problems.push_back(where + " leads nowhere");
                continue;
            }
            if (page == root / "README.md") linked_from_readme.insert(target);
            // Anchors are checked only in Markdown targets; an anchor on a picture or source file
            // passes.
            if (hash != std::string::npos && target.extension() == ".md" &&
                !anchors(read_text(target)).contains(link.substr(hash + 1))) {
                problems.push_back(where + ": no such heading");
            }
        }
    }
    // A second pass, as every README link must be gathered before any page can be called unlinked.
    for (const auto& page : pages(root)) {
        if (page != root / "README.md" && !linked_from_readme.contains(page.lexically_normal())) {
            problems.push_back(fs::relative(page, root).string() + " is not linked from the README");
        }
    }
    return problems;
}

TEST(DocLinks, FindsRelativeLinksOutsideCode) {
    struct Case {
        const char* markdown;
        std::vector<std::string> links;
    };
    const Case cases[] = {
        {"See [the kit](effects/kit.h) and ![a strip](docs/strip.png).", {"effects/kit.h", "docs/strip.png"}},
        {"[a heading](#the-tests) and [another page's](docs/a.md#its-part)", {"#the-tests", "docs/a.md#its-part"}},
        {"[with a title](docs/a.md \"A page\")", {"docs/a.md"}},
        {"[away](https://example.org/x) [mail](mailto:a@b)", {}},
        {"`[not a link](missing.md)` in a code span", {}},
        {"```\n[not a link](missing.md)\n```\n[a link](after.md)", {"after.md"}},
    };
    for (const auto& c : cases) EXPECT_EQ(relative_links(c.markdown), c.links) << c.markdown;
}

TEST(DocLinks, AnchorsFollowTheHeadings) {
    const auto found = anchors("# Running the demo\n## Console commands, unknown arguments, exit codes\n"
                               "## `-scene` and `-frames`\n```\n# a shell comment\n```\n#not a heading\n");
    EXPECT_EQ(found, (std::set<std::string>{"running-the-demo", "console-commands-unknown-arguments-exit-codes",
                                            "-scene-and--frames"}));
}

TEST(DocLinks, ReportsWhatLeadsNowhere) {
    // The process id keeps this scratch tree apart from those of other runs at the same time.
    const fs::path root = fs::temp_directory_path() / ("doc_links_test_" + std::to_string(getpid()));
    fs::create_directories(root / "docs");
    std::ofstream(root / "README.md") << "[ok](docs/a.md#part) [gone](docs/gone.md) [bad anchor](docs/a.md#nope)\n";
    std::ofstream(root / "docs" / "a.md") << "## Part\n[back](../README.md) [self](#part) [up](../nothing.png)\n";
    std::ofstream(root / "docs" / "orphan.md") << "# Orphan\n";
    const auto problems = broken_links(root);
    fs::remove_all(root);
    // The README's messages come in link order, then docs/a.md's, then the unlinked page from the
    // second pass; docs/a.md#part matches the heading "## Part".
    EXPECT_EQ(problems, (std::vector<std::string>{"README.md: docs/gone.md leads nowhere",
                                                  "README.md: docs/a.md#nope: no such heading",
                                                  "docs/a.md: ../nothing.png leads nowhere",
                                                  "docs/orphan.md is not linked from the README"}));
}

TEST(DocLinks, EveryLinkOfTheReadmeAndDocsResolves) {
    const auto problems = broken_links(ZU_SOURCE_DIR);
    // One failure per problem, so every broken link is listed in a single run.
    for (const auto& problem : problems) ADD_FAILURE() << problem;
}

}  // namespace
