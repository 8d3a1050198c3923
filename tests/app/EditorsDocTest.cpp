// Runs every example of docs/editors.md: each `xml example` block is a report description, and
// each block after it whose preceding line quotes a `repform ...` command is what that command
// prints on it. Also checks that the examples cover every registered kind.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "AppTestSupport.h"
#include "platform/xml/XmlDom.h"

namespace {

struct TBlock {
  std::string info;     // the fence's info string
  std::string command;  // the `repform ...` quoted on the line before the fence, or ""
  std::string text;
  int line = 0;  // of the opening fence
};

// The first `repform ...` code span of a line, without its backticks, or "".
std::string QuotedCommand(const std::string& line) {
  const size_t start = line.find("`repform ");
  if (start == std::string::npos) return "";
  const size_t end = line.find('`', start + 1);
  return end == std::string::npos ? "" : line.substr(start + 1, end - start - 1);
}

// The value of every kind="..." in text.
std::vector<std::string> Kinds(const std::string& text) {
  std::vector<std::string> kinds;
  const std::string marker = "kind=\"";
  for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at)) {
    at += marker.size();
    kinds.push_back(text.substr(at, text.find('"', at) - at));
  }
  return kinds;
}

std::vector<TBlock> FencedBlocks(const std::string& markdown) {
  std::vector<TBlock> blocks;
  std::istringstream in(markdown);
  std::string line;
  std::string previous;  // the last non-empty line outside a block
  TBlock* open = nullptr;
  for (int number = 1; std::getline(in, line); ++number) {
    if (open) {
      if (line == "```") {
        open = nullptr;
      } else {
        open->text += line + "\n";
      }
      continue;
    }
    if (line.rfind("```", 0) == 0) {
      TBlock block;
      block.info = line.substr(3);
      block.line = number;
      block.command = QuotedCommand(previous);
      blocks.push_back(block);
      open = &blocks.back();
      continue;
    }
    if (!line.empty()) previous = line;
  }
  return blocks;
}

// The words of a command as a POSIX shell splits them: blanks separate, single quotes keep
// everything, double quotes keep everything but a backslash before " or \.
std::vector<std::string> Words(const std::string& command) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  for (size_t i = 0; i < command.size(); ++i) {
    const char c = command[i];
    if (c == ' ') {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
      continue;
    }
    inWord = true;
    if (c == '\'') {
      const size_t end = command.find('\'', i + 1);
      word += command.substr(i + 1, end - i - 1);
      i = end;
    } else if (c == '"') {
      for (++i; i < command.size() && command[i] != '"'; ++i) {
        if (command[i] == '\\' && i + 1 < command.size() &&
            (command[i + 1] == '"' || command[i + 1] == '\\'))
          ++i;
        word += command[i];
      }
    } else {
      word += c;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

std::string NormalXml(const std::string& text) {
  return LoadXmlElement(text, "output")->xml();
}

class EditorsDoc : public ::testing::Test {
 protected:
  // The output of command on the example, compared with the block's text.
  void Check(const std::string& example, const TBlock& block) {
    SCOPED_TRACE("docs/editors.md line " + std::to_string(block.line) + ": " + block.command);
    std::vector<std::string> args = Words(block.command);
    ASSERT_GE(args.size(), 3u);
    ASSERT_EQ(args[2], "example.xml");
    args.erase(args.begin());
    args[1] = dir.Write("example.xml", example);
    args.insert(args.end(), {"--db", dir.File("s.db")});
    const TRun run = RunRepform(dir, args);
    ASSERT_EQ(run.code, 0) << run.err;
    if (block.info == "json")
      EXPECT_EQ(nlohmann::json::parse(run.out), nlohmann::json::parse(block.text));
    else
      EXPECT_EQ(NormalXml(run.out), NormalXml(block.text)) << run.out;
  }
  TTempDir dir;
};

TEST_F(EditorsDoc, EveryExampleRunsAsShownAndEveryKindHasOne) {
  const std::vector<TBlock> blocks =
      FencedBlocks(ReadAll(std::string(REPFORM_DOCS_DIR) + "editors.md"));
  std::set<std::string> kinds;
  const TBlock* example = nullptr;
  int commands = 0;
  const auto closeExample = [&] {
    if (example) {
      EXPECT_GT(commands, 0) << "the example at line " << example->line << " is not run";
    }
  };
  for (const TBlock& block : blocks) {
    if (block.info == "xml example") {
      closeExample();
      example = &block;
      commands = 0;
      for (const std::string& kind : Kinds(block.text)) kinds.insert(kind);
    } else if (!block.command.empty()) {
      ASSERT_NE(example, nullptr) << "a command before any example at line " << block.line;
      Check(example->text, block);
      ++commands;
    }
  }
  closeExample();

  std::istringstream registered(RunRepform(dir, {"kinds"}).out);
  for (std::string kind; std::getline(registered, kind);)
    EXPECT_TRUE(kinds.count(kind)) << "no example of " << kind;
}

}  // namespace
