// The first address of a header value and its domain, as the summary
// groups jobs by them.
#include "scan/mail_address.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace s = sorvane::scan;

// Each row gives a header value, the first address expected from it and that address's domain.
// Quoted names, comments and unclosed brackets must not let a later comma, @ or < choose a
// different address.
TEST(MailAddress, FirstAddressAndDomainTable) {
  const struct {
    const char* name;
    // The domain is the part after the last @, lowercased for ASCII letters only, so
    // "D\xc9.example" becomes "d\xc9.example" with the byte 0xC9 kept. With no @, or nothing after
    // it, as in "postmaster" or "jd@", the domain is "(none)" while the address is still returned
    // as written.
    std::string value, address, domain;
  } cases[] = {
      {"bare", "jd@Example.ORG", "jd@Example.ORG", "example.org"},
      {"angle brackets", "John Doe <jd@a.example>", "jd@a.example", "a.example"},
      {"blanks around", "  jd@a.example \t", "jd@a.example", "a.example"},
      {"blanks inside brackets", "< jd@a.example >", "jd@a.example", "a.example"},
      {"several, bare", "x@one.example, y@two.example", "x@one.example", "one.example"},
      {"several, bracketed", "A <a@one.example>, B <b@two.example>", "a@one.example",
       "one.example"},
      {"comma in a quoted name", "\"Doe, John\" <jd@a.example>, x@b.example", "jd@a.example",
       "a.example"},
      {"@ and < in a quoted name", "\"x@evil <y@evil>\" <jd@a.example>", "jd@a.example",
       "a.example"},
      {"escaped quote in a quoted name", "\"say \\\"hi, there\\\"\" <jd@a.example>",
       "jd@a.example", "a.example"},
      {"comment with a comma", "jd@a.example (Doe, John), x@b.example", "jd@a.example",
       "a.example"},
      {"comment with @ and <", "(x@evil <y@evil>) jd@a.example", "jd@a.example", "a.example"},
      {"nested comment", "jd@a.example (a (b, c) d), x@b.example", "jd@a.example", "a.example"},
      {"bracket after the first comma is not first", "x@b.example, A <a@one.example>",
       "x@b.example", "b.example"},
      {"quoted local part", "\"john doe\"@a.example", "\"john doe\"@a.example", "a.example"},
      {"source route: last @", "<@relay.example:jd@a.example>", "@relay.example:jd@a.example",
       "a.example"},
      {"unclosed bracket ends at a comma", "J <jd@a.example, x@b.example",
       "jd@a.example", "a.example"},
      {"unclosed bracket at the end", "J <jd@a.example", "jd@a.example", "a.example"},
      {"null return path", "<>", "", "(none)"},
      {"empty", "", "", "(none)"},
      {"no @", "postmaster", "postmaster", "(none)"},
      {"nothing after @", "jd@", "jd@", "(none)"},
      {"empty first of several", ", x@b.example", "", "(none)"},
      {"Windows-1252 bytes kept", "J\xe9r\xf4me <j@D\xc9.example>", "j@D\xc9.example",
       "d\xc9.example"},
  };
  // Both functions get the raw header value, so DomainOf finds the first address on its own. The
  // row's name labels any failure.
  for (const auto& c : cases) {
    EXPECT_EQ(s::FirstAddress(c.value), c.address) << c.name;
    EXPECT_EQ(s::DomainOf(c.value), c.domain) << c.name;
  }
}

}  // namespace
