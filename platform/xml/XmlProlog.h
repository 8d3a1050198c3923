// The start of a document before the parser sees it: the byte order mark, the XML declaration's
// grammar and the text's encoding, converted to UTF-8. Used by the loader (XmlLoad) only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/xml/XmlChars.h"

// Sets utf8 to the document's text in UTF-8 without a byte order mark: a view of text, or of
// storage when the text was converted. The encoding comes
// from the byte order mark (UTF-8, UTF-16 LE or BE) or else from the declaration (UTF-8 when it
// names none); single-byte encodings (windows-1251, KOI8-R, CP866, ISO-8859-1, US-ASCII) are
// converted. A declaration that breaks the grammar, an unknown encoding, one that contradicts
// the byte order mark and a byte the encoding does not define give the issue, its offset taken
// in utf8 (as far as it was converted).
std::optional<TXmlCharIssue> DecodeXmlText(std::string_view text, std::string& storage,
                                           std::string_view& utf8);
