// The text a person reads in an HTML part, for a preview: no layout, the
// words as they stand in the source.
//
// Tags ("<...>", up to the first '>') are dropped, and so are comments
// ("<!--" to "-->") and the content of script and style elements (up to
// "</script" or "</style" and the '>' after it, letter case ignored). A
// comment, tag or script that never ends drops the rest. The entities
// &lt; &gt; &amp; &quot; &apos; &nbsp; and numeric references ("&#233;",
// "&#xE9;", ended by ';') are read, each once ("&amp;lt;" is "&lt;"); a
// number from 128 to 159 is read in Windows-1252, as browsers do; one that
// names no character (0, a surrogate, past U+10FFFF) is U+FFFD. Any other
// '&' stays as written. Line ends and blanks stay as they are.
//
// `html` is UTF-8 (the part's bytes read in their charset); the text is
// UTF-8 when it is, and never longer than `html`. Linear in the input, no
// recursion, no backtracking.
// Pure function, usable from any thread.
#pragma once

#include <string>
#include <string_view>

namespace sorvane::mailtext {

std::string HtmlText(std::string_view html);

}  // namespace sorvane::mailtext
