// The first address of a header value and its domain, as the summary
// groups jobs by them; every address of a value, as selections match them.
#include "mailtext/mail_address.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace s = sorvane::mailtext;

struct FirstCase {
  const char* name;
  // The raw header value, the expected FirstAddress, and the expected DomainOf. DomainOf is the
  // part after the last '@' with ASCII letters lowered (byte 0xC9 stays), or "(none)" when nothing
  // follows an '@'.
  std::string value, address, domain;
};

// Shared by two tests, so one table checks both the summary's reading and AddressesOf's agreement
// on the first address.
const FirstCase kFirstCases[] = {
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

TEST(MailAddress, FirstAddressAndDomainTable) {
  for (const auto& c : kFirstCases) {
    EXPECT_EQ(s::FirstAddress(c.value), c.address) << c.name;
    EXPECT_EQ(s::DomainOf(c.value), c.domain) << c.name;
  }
}

using Addresses = std::vector<std::string>;

// Where the summary finds an address, the selection finds it first too.
TEST(MailAddress, FirstOfAllIsTheFirstAddress) {
  for (const auto& c : kFirstCases) {
    if (c.address.empty()) continue;
    const Addresses all = s::AddressesOf(c.value);
    ASSERT_FALSE(all.empty()) << c.name;
    EXPECT_EQ(all.front(), c.address) << c.name;
  }
}

// Commas split only outside quotes, comments, closed brackets and domain literals. Comments are
// removed even inside an address, and text after '>' is ignored. Empty parts and "<>" give
// nothing, and a group "name: ...;" gives its members. An unclosed '<' ends at the next comma, an
// unclosed quote takes the rest as one address, and an unclosed comment drops the rest.
TEST(MailAddress, EveryAddressTable) {
  const struct {
    const char* name;
    std::string value;
    Addresses addresses;
  } cases[] = {
      {"empty", "", {}},
      {"blanks only", " \t ", {}},
      {"one bare", "jd@a.example", {"jd@a.example"}},
      {"bare and bracketed", "x@b.example, John <jd@a.example>", {"x@b.example", "jd@a.example"}},
      {"comma in a quoted name", "\"Doe, John\" <jd@a.example>, \"Roe, Jane\" <jr@b.example>",
       {"jd@a.example", "jr@b.example"}},
      {"escaped quote in a quoted name", "\"a \\\", b\" <x@a.example>, y@b.example",
       {"x@a.example", "y@b.example"}},
      {"comments with commas", "jd@a.example (Doe, John), (Roe, Jane) jr@b.example",
       {"jd@a.example", "jr@b.example"}},
      {"nested comment", "jd@a.example (a (b, c) d), x@b.example", {"jd@a.example", "x@b.example"}},
      {"comment inside an address", "jd(x)@a.example", {"jd@a.example"}},
      {"text after the brackets", "J <jd@a.example> (work), x@b.example",
       {"jd@a.example", "x@b.example"}},
      {"quoted text after the brackets", "J <jd@a.example> \"x, y\", z@b.example",
       {"jd@a.example", "z@b.example"}},
      {"missing '>' ends at a comma", "J <jd@a.example, x@b.example", {"jd@a.example",
       "x@b.example"}},
      {"missing '>' at the end", "x@b.example, J <jd@a.example", {"x@b.example", "jd@a.example"}},
      {"source route passes commas", "<@r1.example,@r2.example:jd@a.example>, x@b.example",
       {"@r1.example,@r2.example:jd@a.example", "x@b.example"}},
      {"empty parts", ", ,x@b.example,,  ,", {"x@b.example"}},
      {"null address", "<>, x@b.example", {"x@b.example"}},
      {"group of none", "undisclosed-recipients:;", {}},
      {"group of none, then one", "undisclosed-recipients:;, x@b.example", {"x@b.example"}},
      {"group of two", "Team: a@x.example, B <b@x.example>;", {"a@x.example", "b@x.example"}},
      {"group then more", "Team: a@x.example; c@y.example", {"a@x.example", "c@y.example"}},
      {"quoted group name", "\"Team: A; B\": a@x.example;", {"a@x.example"}},
      {"domain literal keeps ':'", "jd@[IPv6:2001:db8::1], x@b.example",
       {"jd@[IPv6:2001:db8::1]", "x@b.example"}},
      {"quoted local part", "\"john, doe\"@a.example", {"\"john, doe\"@a.example"}},
      {"Windows-1252 bytes kept", "J\xe9r\xf4me <j\xe9@a.example>, \xe9@b.example",
       {"j\xe9@a.example", "\xe9@b.example"}},
      {"unclosed quote takes the rest", "\"open <a@x.example>, b@y.example",
       {"\"open <a@x.example>, b@y.example"}},
      {"unclosed comment takes the rest", "a@x.example (open, b@y.example", {"a@x.example"}},
  };
  // Whole vectors are compared, so count and order are both checked.
  for (const auto& c : cases) EXPECT_EQ(s::AddressesOf(c.value), c.addresses) << c.name;
}

// Values of a megabyte, shaped to make a careless reader search the rest
// of the value at every step, or nest once per character.
TEST(MailAddress, MegabyteValues) {
  // One mebibyte, 1048576 bytes.
  constexpr std::size_t kSize = 1 << 20;
  std::string many;
  std::size_t count = 0;
  while (many.size() < kSize) many += "N" + std::to_string(count++) + " <a@x.example>, ";
  const Addresses all = s::AddressesOf(many);
  // Each appended piece holds one bracketed address, so the count must match exactly, with none
  // lost or merged.
  ASSERT_EQ(all.size(), count);
  EXPECT_EQ(all.back(), "a@x.example");

  std::string unclosed;  // every '<' without a '>' after it
  while (unclosed.size() < kSize) unclosed += "<a@x.example,";
  EXPECT_EQ(s::AddressesOf(unclosed), Addresses(kSize / 13 + 1, "a@x.example"));

  // With a '>' at the very end, the first '<' closes there, so the whole value is one address.
  std::string lateClose = unclosed + ">";  // the first '<' takes all
  EXPECT_EQ(s::AddressesOf(lateClose).size(), 1u);

  // A megabyte of '(' is one unclosed comment and gives nothing. The same number of ')' closes all
  // the nesting, leaving the address after them.
  EXPECT_EQ(s::AddressesOf(std::string(kSize, '(')), Addresses{});
  EXPECT_EQ(s::AddressesOf(std::string(kSize, '(') + std::string(kSize, ')') + "a@x.example"),
            Addresses{"a@x.example"});
  std::string quotedName = "\"";
  while (quotedName.size() < kSize) quotedName += "x, <y>; z: ";
  // The quoted name is full of commas, brackets, semicolons and colons, and none of them may split
  // the value or start a group.
  EXPECT_EQ(s::AddressesOf(quotedName + "\" <a@x.example>"), Addresses{"a@x.example"});
  EXPECT_EQ(s::AddressesOf(std::string(kSize, ',')), Addresses{});
  // A megabyte of commas has only empty parts. A megabyte of colons before an address still leaves
  // the address.
  EXPECT_EQ(s::AddressesOf(std::string(kSize, ':') + "a@x.example"), Addresses{"a@x.example"});

  const std::string longOne = std::string(kSize, 'a') + "@x.example";
  // An address a megabyte long comes back whole.
  EXPECT_EQ(s::AddressesOf("L <" + longOne + ">"), Addresses{longOne});
}

TEST(MailAddress, ReaderReadsOneAtATimeThenStops) {
  // Next gives one address per call and skips the empty part. After the last address it returns
  // false and clears the out string, and later calls stay false.
  s::AddressReader reader("a@x.example, , B <b@y.example>");
  std::string address = "left over";
  ASSERT_TRUE(reader.Next(address));
  EXPECT_EQ(address, "a@x.example");
  ASSERT_TRUE(reader.Next(address));
  EXPECT_EQ(address, "b@y.example");
  EXPECT_FALSE(reader.Next(address));
  EXPECT_EQ(address, "");
  EXPECT_FALSE(reader.Next(address));
}

}  // namespace
