// The pugixml yardsticks of the bench suites: parsing a text, and serialising a document to a
// string without indentation or declaration, as the DOM's xml() writes.
#pragma once

#include <pugixml.hpp>
#include <string>

inline void ParseWithPugixml(pugi::xml_document& document, const std::string& text) {
  document.load_buffer(text.data(), text.size());
}

inline std::string SaveWithPugixml(const pugi::xml_document& document) {
  struct TStringWriter : pugi::xml_writer {
    std::string text;
    void write(const void* data, size_t size) override {
      text.append(static_cast<const char*>(data), size);
    }
  } writer;
  document.save(writer, "", pugi::format_raw | pugi::format_no_declaration);
  return std::move(writer.text);
}
