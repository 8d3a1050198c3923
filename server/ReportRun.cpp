// A report run: checks the report task the host sends and records it.
#include "server/ReportRun.h"

#include <zlib.h>

#include "platform/rtl/CompressionUtils.h"

namespace {

// The file's bytes: the section holds the Base64 lines of the file, deflated and Base64'd again.
TBytes UnpackUpload(const std::string& section) {
  const TBytes lines = Base64DecodeAndUnzipBytes(section);
  return Base64Decode(std::string_view(reinterpret_cast<const char*>(lines.data()), lines.size()));
}

unsigned long Crc32Of(const TBytes& bytes) {
  return crc32(crc32(0L, Z_NULL, 0), bytes.data(), static_cast<uInt>(bytes.size()));
}

void AnswerFile(pugi::xml_node answer, pugi::xml_node file, const std::string& param) {
  const std::string name = file.attribute("FILENAME").value();
  pugi::xml_node entry = answer.append_child("FILE");
  entry.append_attribute("PARAM") = param.c_str();
  entry.append_attribute("FILENAME") = name.c_str();
  const std::string section = file.child_value();
  if (section.empty()) {
    entry.append_attribute("MISSING") = "1";
    return;
  }
  TBytes bytes;
  try {
    bytes = UnpackUpload(section);
  } catch (const Exception& e) {
    throw ERequestError(TErrorCode::BadRequest,
                        "run_report: parameter " + param + ": file '" + name + "': " + e.Message());
  }
  entry.append_attribute("SIZE") = static_cast<unsigned long long>(bytes.size());
  entry.append_attribute("CRC32") = Crc32Of(bytes);
}

}  // namespace

void RunReport(const TRequestContext& ctx) {
  const std::string repForm = RequiredAttribute(ctx, "REPFORM_NAME");
  pugi::xml_node task = ctx.Request.child("task");
  if (!task) throw ERequestError(TErrorCode::BadRequest, "run_report: no <task> element");
  pugi::xml_node answer = ctx.Answer.append_child("REPORT_RUN");
  answer.append_attribute("REPFORM_NAME") = repForm.c_str();
  // An upload parameter is an element of the task whose children are <NAME FILENAME=...>.
  for (pugi::xml_node param = task.first_child(); param; param = param.next_sibling())
    for (pugi::xml_node file = param.first_child(); file; file = file.next_sibling())
      if (file.type() == pugi::node_element && file.attribute("FILENAME"))
        AnswerFile(answer, file, param.name());
}
