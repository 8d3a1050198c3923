// The "fileupload" editor through the factory: the dialog set-up, the open and clear actions,
// the value forms, and the task whose CDATA sections decode back to the files' bytes, also on
// the server.
#include "package/upload/FileUploadRuntime.h"

#include <gtest/gtest.h>

#include <zlib.h>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <random>

#include <sys/stat.h>

#include "platform/rtl/CompressionUtils.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ScriptedDialogs.h"
#include "platform/vcl/StdCtrls.h"
#include "server/AppServer.h"
#include "support/EditorHarness.h"
#include "support/TempDir.h"

namespace {

// Builds the one-parameter form text for these tests. The attributes go into the editor element
// verbatim, so they must already be valid XML, as in params="MULTISELECT=1". The default leaves
// out both mask and params.
std::string Param(const std::string& attributes = "") {
  return R"(<param name="FILES" caption="Файлы"><editor kind="fileupload" )" + attributes +
         "/></param>";
}

// A shown form holding one file upload editor. The form is shown in the constructor because the
// tests click its buttons as a user would. Frame() looks the frame up by name, and that name
// starts with the parameter's name, FILES, so a change in Param() has to be matched there.
struct TUpload {
  explicit TUpload(const std::string& param = Param()) : h(param) { h.form.Show(); }
  TfrmFileUpload* Frame() { return h.Find<TfrmFileUpload>("FILES_FileUpload"); }
  TEditorHarness h;
};

// The inner elements of the task's outer FILES element.
std::vector<IXMLDOMElementPtr> Files(const IXMLDOMElementPtr& task) {
  // A task without children gives an empty vector, which lets callers test for "nothing written".
  // A child that is not an element would keep its place in the vector as a null pointer.
  std::vector<IXMLDOMElementPtr> files;
  IXMLDOMNodePtr outer = task->firstChild();
  for (int i = 0; outer && i < outer->childNodes()->length(); ++i)
    files.push_back(std::dynamic_pointer_cast<IXMLDOMElement>(outer->childNodes()->item(i)));
  return files;
}

// What the server reads from one file's CDATA section: Base64 lines of the original bytes.
std::string Decoded(const IXMLDOMElementPtr& file) {
  // There are two Base64 layers. The outer one wraps a zlib stream, and unzipping it gives Base64
  // lines, not yet the file. For a file holding "1;2" the first step gives "MTsy" and the second
  // gives "1;2". An empty section cannot be decoded here, since the unzip step raises on empty
  // text.
  const TBytes base64 = Base64DecodeAndUnzipBytes(file->text());
  const TBytes bytes = Base64Decode(std::string(base64.begin(), base64.end()));
  return std::string(bytes.begin(), bytes.end());
}

// Gives each test its own temporary directory. fDir is a reference into fTemp, so fTemp must stay
// declared first: members are initialised in the order of their declaration.
class FileUploadFiles : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = (fDir / name).string();
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before its path is handed out.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  TTempDir fTemp{"repform-upload"};
  const std::filesystem::path& fDir = fTemp.Path();
};

TEST(FileUpload, SetsUpTheDialogFromMaskAndOptions) {
  struct Case {
    const char* attributes;
    const char* filter;
    bool multi;
  };
  // A missing mask and an empty one both give the default filter. MULTISELECT is found after
  // another entry too, but its name is case-sensitive: the lower-case spelling in the last row
  // leaves single selection on.
  for (const Case& c : std::initializer_list<Case>{
           {"", "Excel|*.xls;*xlsx|CSV|*.csv|All files|*.*", false},
           {R"(mask="" params="MULTISELECT=1")", "Excel|*.xls;*xlsx|CSV|*.csv|All files|*.*", true},
           {R"(mask="Text|*.txt" params="A=1,MULTISELECT=1")", "Text|*.txt", true},
           {R"(params="multiselect=1")", "Excel|*.xls;*xlsx|CSV|*.csv|All files|*.*", false},
       }) {
    SCOPED_TRACE(c.attributes);
    TUpload u(Param(c.attributes));
    TOpenDialog* dialog = u.Frame()->dlgOpen;
    EXPECT_EQ(dialog->Filter(), c.filter);
    EXPECT_EQ(dialog->Options().Contains(TOpenOption::ofAllowMultiSelect), c.multi);
    EXPECT_TRUE(dialog->Options().Contains(TOpenOption::ofFileMustExist));
    EXPECT_EQ(dialog->Title(), "Выбор файлов");
    EXPECT_EQ(u.Frame()->lblCaption->Caption(), "Файлы:");
    EXPECT_EQ(u.Frame()->edtFiles->Text(), "");
    // With nothing chosen the value is Null rather than an empty string, and the task gets no
    // FILES element at all.
    EXPECT_TRUE(u.h.editor->GetValue().IsNull());
    EXPECT_EQ(u.h.Task()->xml(), "<task/>");
  }
}

TEST(FileUpload, OpenChoosesClearEmptiesAndCancelKeeps) {
  TUpload u(Param(R"(params="MULTISELECT=1")"));
  TImageList* images = u.Frame()->actList->Images();
  ASSERT_NE(images, nullptr);
  // The first eight bytes are the PNG signature, so this proves that each action's image index
  // leads to real picture data.
  for (TAction* action : {u.Frame()->actOpen, u.Frame()->actClear})
    EXPECT_EQ(images->ImageData(action->ImageIndex()).substr(0, 8), "\x89PNG\r\n\x1a\n");
  TScriptedDialogs dialogs;
  // The answer has to be scripted before the click, because the dialog opens and is answered
  // within UserClick.
  dialogs.AnswerOpenDialog({R"(C:\Data\a.xls)", R"(C:\My Files\b.csv)"});
  u.Frame()->btnOpen->UserClick();
  // The value is comma text: the name with a space is quoted and the other is not. Without the
  // quotes the space could be read as a separator.
  EXPECT_EQ(u.h.editor->GetValue(), Variant(R"(C:\Data\a.xls,"C:\My Files\b.csv")"));
  std::vector<IXMLDOMElementPtr> files = Files(u.h.Task());
  ASSERT_EQ(files.size(), 2u);
  // Neither path exists where the test runs, so the section is empty, yet the element and its name
  // are still written.
  EXPECT_EQ(files[0]->xml(), R"(<FILES FILENAME="C:\Data\a.xls"><![CDATA[]]></FILES>)");
  EXPECT_EQ(files[1]->getAttribute("FILENAME"), Variant(R"(C:\My Files\b.csv)"));

  // An empty answer stands for a cancelled dialog, which must leave the earlier selection alone.
  // Emptying the value is left to the clear button below.
  dialogs.AnswerOpenDialog({});
  u.Frame()->btnOpen->UserClick();
  EXPECT_EQ(u.h.editor->GetValue(), Variant(R"(C:\Data\a.xls,"C:\My Files\b.csv")"));
  u.Frame()->btnClear->UserClick();
  EXPECT_TRUE(u.h.editor->GetValue().IsNull());
  EXPECT_EQ(u.h.Task()->xml(), "<task/>");
}

TEST(FileUpload, SingleSelectionRefusesSeveralFiles) {
  TUpload u;
  TScriptedDialogs dialogs;
  dialogs.AnswerOpenDialog({"/tmp/one.csv"});
  u.Frame()->btnOpen->UserClick();
  EXPECT_EQ(u.h.editor->GetValue(), Variant("/tmp/one.csv"));
  dialogs.AnswerOpenDialog({"/tmp/a.csv", "/tmp/b.csv"});
  // The refusal must come before the value is touched: the file chosen earlier is still there
  // afterwards.
  EXPECT_THROW(u.Frame()->btnOpen->UserClick(), EInvalidOperation);
  EXPECT_EQ(u.h.editor->GetValue(), Variant("/tmp/one.csv"));
}

TEST(FileUpload, XmlValueAndProfileHoldTheNames) {
  TUpload u;
  u.h.editor->SetValue(Variant("/a.csv,\"/b c.csv\""));
  IXMLDOMElementPtr profile = u.h.Profile();
  // The whole list travels in a single FILENAME attribute as comma text, its quotes escaped as
  // &quot;. Loading it into a second editor must give back the identical value.
  EXPECT_EQ(profile->xml(),
            R"(<profile><field name="FILES" FILENAME="/a.csv,&quot;/b c.csv&quot;"/></profile>)");
  TUpload other;
  other.h.LoadProfile(profile);
  EXPECT_EQ(other.h.editor->GetValue(), Variant("/a.csv,\"/b c.csv\""));
  // Null is not a way to clear this editor, and XML without the FILENAME attribute is refused in
  // the same way. The last check shows that neither failed call changed the value loaded before.
  EXPECT_THROW(other.h.editor->SetValue(Variant::Null()), EVariantTypeCastError);
  auto& xml = dynamic_cast<IXmlValue&>(*other.h.editor);
  EXPECT_THROW(xml.SetValueXML(LoadXmlElement("<field name=\"FILES\"/>", "t")),
               EVariantTypeCastError);
  EXPECT_EQ(other.h.editor->GetValue(), Variant("/a.csv,\"/b c.csv\""));
}

TEST(FileUpload, ReadOnlyDisablesTheWholeFrame) {
  TUpload u;
  // The value is set first, so that the refused click on the clear button would have something to
  // lose.
  u.h.editor->SetValue(Variant("/a.csv"));
  u.h.editor->SetReadOnly(true);
  EXPECT_FALSE(u.Frame()->Enabled());
  EXPECT_THROW(u.Frame()->btnOpen->UserClick(), EInvalidOperation);
  EXPECT_THROW(u.Frame()->btnClear->UserClick(), EInvalidOperation);
  EXPECT_EQ(u.h.editor->GetValue(), Variant("/a.csv"));
}

TEST_F(FileUploadFiles, TaskContentDecodesBackToEachFilesBytes) {
  std::string binary;
  // The multiplier is odd, so every run of 256 bytes holds each byte value once, NUL, CR and LF
  // included. The 3000 bytes make 4000 Base64 characters, enough for many lines.
  for (int i = 0; i < 3000; ++i) binary += static_cast<char>((i * 7919) & 0xFF);
  const std::string text = "Сумма;Код\r\n100;0102\r\n";
  const std::vector<std::pair<std::string, std::string>> contents = {
      {Write("отчёт 1.csv", text), text},
      {Write("data.bin", binary), binary},
      {Write("empty.xls", ""), ""}};
  TUpload u;
  TStringList names;
  for (const auto& [path, bytes] : contents) names.Add(path);
  // CommaText quotes the path that has a space in it, so the value splits back into exactly three
  // names.
  u.h.editor->SetValue(Variant(names.CommaText()));

  std::vector<IXMLDOMElementPtr> files = Files(u.h.Task());
  ASSERT_EQ(files.size(), contents.size());
  for (size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(contents[i].first);
    EXPECT_EQ(files[i]->getAttribute("FILENAME"), Variant(contents[i].first));
    ASSERT_EQ(files[i]->childNodes()->length(), 1);
    EXPECT_EQ(files[i]->firstChild()->nodeType(), NODE_CDATA_SECTION);
    // For the empty file this also proves that its section is not empty: it holds a packed stream
    // of no bytes, as decoding empty text would raise.
    EXPECT_EQ(Decoded(files[i]), contents[i].second);
  }
  // Only the outer layer is undone here, to look at the line format itself. The first break must
  // stand right after 76 characters, with no CR or LF before it.
  const TBytes lines = Base64DecodeAndUnzipBytes(files[1]->text());
  const std::string base64(lines.begin(), lines.end());
  EXPECT_EQ(base64.substr(76, 2), "\r\n");
  EXPECT_EQ(base64.find_first_of("\r\n"), 76u);
}

TEST_F(FileUploadFiles, TheServerReadsBackEveryUploadedFile) {
  std::string binary;
  for (int i = 0; i < 5000; ++i) binary += static_cast<char>((i * 131) & 0xFF);
  const std::vector<std::pair<std::string, std::string>> contents = {
      {Write("план.csv", "Код;Сумма\r\n0102;100\r\n"), "Код;Сумма\r\n0102;100\r\n"},
      {Write("data.bin", binary), binary},
      {Write("empty.txt", ""), ""}};
  // This path is never created, so the editor meets a listed name with no file behind it.
  const std::string vanished = (fDir / "vanished.xls").string();
  TUpload u;
  TStringList names;
  for (const auto& entry : contents) names.Add(entry.first);
  names.Add(vanished);
  u.h.editor->SetValue(Variant(names.CommaText()));

  TAppServer server((fDir / "server.db").string());
  // The editor's own task is placed unchanged inside the request, so this checks that the two
  // sides agree on the format without the test packing anything itself.
  const std::string answer =
      server.Execute("user", R"(<REPFORM action="run_report" REPFORM_NAME="r">)" +
                                 u.h.Task()->xml() + "</REPFORM>");
  IXMLDOMElementPtr run = LoadXmlElement(answer, "answer");
  ASSERT_EQ(run->tagName(), "REPORT_RUN") << answer;
  IXMLDOMNodeListPtr files = run->getElementsByTagName("FILE");
  ASSERT_EQ(files->length(), 4);
  for (int i = 0; i < 3; ++i) {
    auto file = std::dynamic_pointer_cast<IXMLDOMElement>(files->item(i));
    const std::string& bytes = contents[i].second;
    SCOPED_TRACE(contents[i].first);
    EXPECT_EQ(file->getAttribute("PARAM"), Variant("FILES"));
    EXPECT_EQ(file->getAttribute("FILENAME"), Variant(contents[i].first));
    EXPECT_EQ(file->getAttribute("SIZE"), Variant(std::to_string(bytes.size())));
    // The size and checksum are taken over the original bytes, so they match only if the server
    // has undone both Base64 layers and the compression.
    const auto crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data()),
                           static_cast<uInt>(bytes.size()));
    EXPECT_EQ(file->getAttribute("CRC32"), Variant(std::to_string(crc)));
  }
  // A vanished file and an empty one must stay distinguishable. The empty file above reports SIZE
  // 0 and a checksum, while the vanished one reports MISSING and has no SIZE.
  auto missing = std::dynamic_pointer_cast<IXMLDOMElement>(files->item(3));
  EXPECT_EQ(missing->getAttribute("MISSING"), Variant("1"));
  EXPECT_TRUE(missing->getAttribute("SIZE").IsNull());
}

TEST_F(FileUploadFiles, EveryListedNameGetsItsElementEvenAnEmptyOne) {
  const std::string kept = Write("kept.csv", "1;2");
  TUpload u;
  // The list has three entries: an empty one before the first comma, a quoted empty one, and the
  // real path. Skipping the empty names would leave one element instead of three.
  u.h.editor->SetValue(Variant(",\"\"," + kept));
  std::vector<IXMLDOMElementPtr> files = Files(u.h.Task());
  ASSERT_EQ(files.size(), 3u);
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(files[i]->xml(), R"(<FILES FILENAME=""><![CDATA[]]></FILES>)") << i;
  EXPECT_EQ(Decoded(files[2]), "1;2");
}

TEST_F(FileUploadFiles, VanishedFileIsWrittenEmptyAndUnreadableOneRaises) {
  const std::string kept = Write("kept.csv", "1;2");
  const std::string gone = Write("gone.csv", "x");
  std::filesystem::remove(gone);
  const std::string folder = (fDir / "folder.csv").string();
  std::filesystem::create_directory(folder);

  TUpload u;
  TStringList names;
  // The order matters: the folder comes last, so the elements of the two names before it are
  // already written when the error is raised.
  for (const std::string& name : {kept, gone, folder}) names.Add(name);
  u.h.editor->SetValue(Variant(names.CommaText()));
  // The task is created here and passed in, so that what was written before the exception can
  // still be examined.
  IXMLDOMElementPtr task = CreateXmlDocument()->createElement("task");
  try {
    u.h.editor->UpdateXMLTask(task);
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    // Searching backwards from position 0 can match only at the start, so this is a "starts with"
    // test. Any further detail after the path is left open.
    EXPECT_EQ(e.Message().rfind("parameter FILES: cannot read the file '" + folder + "'", 0), 0u)
        << e.Message();
  }
  std::vector<IXMLDOMElementPtr> files = Files(task);
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(Decoded(files[0]), "1;2");
  EXPECT_EQ(files[1]->xml(), "<FILES FILENAME=\"" + gone + "\"><![CDATA[]]></FILES>");
}

// Only regular files are read, and only as large as the server takes; anything else is refused
// before a byte is read, naming the parameter once and the file, and no section is written.
TEST_F(FileUploadFiles, ReadsOnlyRegularFilesTheServerTakes) {
  const std::string fifo = (fDir / "pipe.csv").string();
  // Nobody writes to this pipe, so opening it for plain reading would block and hang the test. The
  // file's type therefore has to be checked before it is opened that way.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string huge = Write("huge.csv", "");
  // One byte over the limit is the smallest size that must be refused.
  std::filesystem::resize_file(huge, MaxBytesForBase64Lines(76) + 1);  // sparse: no disk used
  const std::string folder = (fDir / "folder.csv").string();
  std::filesystem::create_directory(folder);
  struct Case {
    std::string path;
    std::string reason;
  };
  // /dev/zero never reaches an end, so a reader that merely waited for the end of the data would
  // not return.
  for (const Case& c : std::vector<Case>{
           {fifo, "it is not a regular file"},
           {"/dev/zero", "it is not a regular file"},
           {folder, "it is not a regular file"},
           {huge, "it has " + std::to_string(MaxBytesForBase64Lines(76) + 1) + " bytes, more than"},
       }) {
    SCOPED_TRACE(c.path);
    TUpload u;
    u.h.editor->SetValue(Variant(c.path));
    IXMLDOMElementPtr task = CreateXmlDocument()->createElement("task");
    try {
      u.h.editor->UpdateXMLTask(task);
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message().rfind("parameter FILES: cannot read the file '" + c.path + "': ", 0),
                0u)
          << e.Message();
      EXPECT_NE(e.Message().find(c.reason), std::string::npos) << e.Message();
    }
    EXPECT_TRUE(Files(task).empty());
  }
}

// The task's sections are exactly what the one-shot packing gave, also for files around the
// pieces the editor reads (1 MiB) and around a Base64 line.
TEST_F(FileUploadFiles, StreamedSectionsEqualTheOneShotPacking) {
  std::mt19937 random(5);
  TStringList names;
  std::vector<std::string> contents;
  // 57 bytes fill exactly one line of 76 characters and 58 start a second one. The sizes around 1
  // MiB end just before, at and just after a piece, and the last spans three whole pieces.
  for (const size_t size : {size_t{57}, size_t{58}, (size_t{1} << 20) - 1, size_t{1} << 20,
                            (size_t{1} << 20) + 1, size_t{3} << 20}) {
    std::string bytes(size, '\0');
    // Odd sizes draw from all 256 byte values and hardly compress. Even sizes draw from five
    // values and compress well, so both kinds of stream are compared.
    for (char& b : bytes) b = static_cast<char>(random() % (size % 2 ? 256 : 5));
    names.Add(Write(std::to_string(size) + ".bin", bytes));
    contents.push_back(std::move(bytes));
  }
  TUpload u;
  u.h.editor->SetValue(Variant(names.CommaText()));
  std::vector<IXMLDOMElementPtr> files = Files(u.h.Task());
  ASSERT_EQ(files.size(), contents.size());
  for (size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(contents[i].size());
    // The expected text is built in one go: all lines first, then zipped and encoded. The texts
    // are compared character by character, so a stream that merely unzips to the same bytes is not
    // enough.
    const std::string lines = Base64Encode(contents[i], 76);
    EXPECT_EQ(files[i]->text(), Base64EncodeAndZipBytes(TBytes(lines.begin(), lines.end())));
  }
}

}  // namespace
