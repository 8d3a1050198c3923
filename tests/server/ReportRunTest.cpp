/*
 * Runs the run_report action through a live server and checks what it answers about the files
 * listed in a task. One test reads the FILE elements of a successful answer in order, the other
 * expects BadRequest for a file body that cannot be unpacked and for a missing task.
 */
#include <gtest/gtest.h>

#include "platform/rtl/CompressionUtils.h"
#include "server/ServerFixture.h"

namespace {

class ReportRun : public ServerTest {};

std::string RunRequest(const std::string& task) {
  return R"(<REPFORM action="run_report" REPFORM_NAME="budget_execution">)" + task + "</REPFORM>";
}

TEST_F(ReportRun, ListsTheUploadedFilesOfTheTask) {
  // These four bytes are base64 text themselves, so the SIZE of 3 expected below counts decoded
  // bytes.
  const std::string packed = Base64EncodeAndZipBytes(TBytes{'T', 'W', 'F', 'u'});  // "Man"
  pugi::xml_document holder;
  pugi::xml_node run =
      AskOk(holder, RunRequest(R"(<task ORGS="1,3"><F><F FILENAME="a.txt"><![CDATA[)" + packed +
                               R"(]]></F><F FILENAME="gone.txt"/></F></task>)"));
  EXPECT_EQ(std::string(run.name()), "REPORT_RUN");
  pugi::xml_node file = run.child("FILE");
  EXPECT_EQ(Attr(file, "PARAM"), "F");
  EXPECT_EQ(Attr(file, "SIZE"), "3");
  file = file.next_sibling("FILE");
  EXPECT_EQ(Attr(file, "FILENAME"), "gone.txt");
  EXPECT_EQ(Attr(file, "MISSING"), "1");
}

TEST_F(ReportRun, RefusesWhatDoesNotUnpack) {
  ExpectError(RunRequest(R"(<task><F><F FILENAME="a.txt"><![CDATA[not base64!]]></F></F></task>)"),
              TErrorCode::BadRequest, "parameter F: file 'a.txt'");
  ExpectError(RunRequest(""), TErrorCode::BadRequest, "no <task> element");
}

}  // namespace
