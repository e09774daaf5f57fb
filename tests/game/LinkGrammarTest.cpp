/*
 * Checks which link tables LinkTable::parse accepts and how its errors name what is wrong. Cases
 * built by table() start from a complete table and swap in one entry, so a refusal points at that
 * entry; the tests then search the error text for the entry, the field and the reason. Domain
 * strings go through LinkTable::checkDomain instead and are judged by pass or fail alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "links/LinkTable.h"

namespace {

// The complete table, with the entry `name` given as `entry` (JSON) instead.
std::string table(const std::string& name, const std::string& entry) {
  // Every default entry is written with a trailing comma and the replaced one goes last without
  // it, which keeps the JSON well formed. Because `entry` goes in as raw text at the end, it can
  // also bring further members after its own.
  std::string body = R"({"links": {)";
  const char* names[] = {"privacyPolicy", "moreGames", "placeholder", "gallery1", "gallery2", "gallery3",
                         "gallery4",      "gallery5",  "gallery6",    "gallery7", "gallery8"};
  for (const char* n : names)
    if (n != name) body += std::string("\"") + n + R"(": {"address": "https://a.example/)" + n + "\"},";
  for (int i = 1; i <= 4; ++i)
    if ("sibling" + std::to_string(i) != name)
      body += "\"sibling" + std::to_string(i) + R"(": {"address": "https://s.example", "medium": "m_c", "campaign": "c"},)";
  return body + "\"" + name + "\": " + entry + "}}";
}

std::string address(const std::string& a) { return R"({"address": ")" + a + "\"}"; }

TEST(LinkGrammar, AddressesOutsideTheGrammarAreRefusedAtStartUp) {
  struct Case {
    std::string address;  // as written in JSON
    const char* message;  // "" for an address that passes
  };
  const std::string longPath(2100, 'a');
  // Several cases sit just past a limit: ports 0 and 65536 lie on either side of the range 1 to
  // 65535, and the nine-group IPv6 address has one group too many. The long path makes 20 + 2100 =
  // 2120 characters against the limit of 2048.
  const Case cases[] = {
      {"https://example.com/", ""},
      {"http://example.com:8080/a/b?c=d&e=f#top", ""},
      {"https://192.168.1.10/", ""},
      {"https://[2001:db8::1]:443/x", ""},
      {"https://[::1]/", ""},
      {"https://example.com./%7Euser", ""},
      {"ftp://example.com/", "must be an http or https address"},
      {"HTTPS//example.com", "must be an http or https address"},
      {"https://exa\\u0000mple.com", "a control character (0x00)"},
      {"https://example.com/\\u000b", "a control character (0x0B)"},
      {"https://example.com/\\f", "a control character (0x0C)"},
      {"https://example.com/\\u007f", "a control character (0x7F)"},
      {"https://example.com/\\n99999 saved FORGED.png", "a control character (0x0A)"},
      {"https://example.com/a b", "a blank"},
      {"https://example.com/\\u00a0", "a character outside ASCII"},
      {"https://example.com/\\u2028", "a character outside ASCII"},
      {"https:///path", "the host is empty"},
      {"https://", "the host is empty"},
      {"https://--help", "starts or ends with '-'"},
      {"https://user:pw@example.com/", "user info"},
      {"https://example.com\\\\@evil.example/", "the character '\\'"},
      {"https://example.com:http/", "the port http is not a number"},
      {"https://example.com:0/", "the port 0 is not a number"},
      {"https://example.com:65536/", "the port 65536 is not a number"},
      {"https://example.com:/", "the port is empty"},
      {"https://[2001:db8::1/", "no closing ']'"},
      {"https://[2001:db8::1::2]/", "the IPv6 address does not parse"},
      {"https://[1:2:3:4:5:6:7:8:9]/", "the IPv6 address does not parse"},
      {"https://999.1.1.1/", "neither a name nor an IPv4 address"},
      {"https://a..b/", "an empty label"},
      {"https://exa_mple.com/", "the host name holds the character '_'"},
      {"https://example.com/%zz", "does not start a %-escape"},
      {"https://example.com/" + longPath, "characters long, more than 2048"},
  };
  for (const auto& c : cases) {
    auto t = LinkTable::parse(table("gallery3", address(c.address)), "links.json");
    if (!*c.message) {
      EXPECT_TRUE(t) << c.address << ": " << t.error();
    } else {
      ASSERT_FALSE(t) << c.address;
      // The error must blame the right entry and field as well as give the expected reason, so a
      // refusal on other grounds fails the case.
      EXPECT_NE(t.error().find("entry gallery3: \"address\" "), std::string::npos) << c.address << ": " << t.error();
      EXPECT_NE(t.error().find(c.message), std::string::npos) << c.address << "\n  got: " << t.error();
    }
  }
}

TEST(LinkGrammar, TrackingValuesDuplicatesAndLengthsAreChecked) {
  struct Case {
    const char* what;
    std::string body;
    const char* message;
  };
  // Left open inside the campaign string: each use adds the value, then the closing quote and
  // brace.
  const std::string tracked = R"({"address": "https://s.example", "medium": "m_c", "campaign": ")";
  // The duplicate entry case passes a second gallery1 through the raw `entry` text. The
  // 1800-character campaign is refused for the length of address and query together, not for its
  // own. 1e999 is valid JSON syntax but overflows a double; the last case does without table()
  // because the number stands in place of the whole table.
  const Case cases[] = {
      {"newline in a medium",
       table("sibling1", R"({"address": "https://s.example", "medium": "m\n99999 saved FORGED.png", "campaign": "c"})"),
       "entry sibling1: \"medium\" holds a control character (0x0A)"},
      {"ampersand in a campaign", table("sibling2", tracked + "a&utm_source=x\"}"),
       "entry sibling2: \"campaign\" holds the character '&'"},
      {"duplicate entry", table("gallery1", address("https://a.example/") + R"(, "gallery1": {"address": "https://b.example/"})"),
       "names a field twice at links.gallery1"},
      {"duplicate field", table("gallery1", R"({"address": "https://a.example/", "address": "https://b.example/"})"),
       "names a field twice at links.gallery1.address"},
      {"unknown field", table("gallery1", R"({"address": "https://a.example/", "adress": "x"})"),
       "entry gallery1: \"adress\" is not a field"},
      {"missing address", table("gallery1", "{}"), "entry gallery1: \"address\" is missing"},
      {"too long once the query is added", table("sibling3", tracked + std::string(1800, 'c') + "\"}"),
       "entry sibling3: the address with its tracking query may run to"},
      {"number overflow", table("gallery1", R"({"address": 1e999})"),
       "holds a number that fits no field at links.gallery1.address"},
      {"number overflow as the table", R"({"links": 1e999})", "holds a number that fits no field at links"},
  };
  for (const auto& c : cases) {
    auto t = LinkTable::parse(c.body, "links.json");
    ASSERT_FALSE(t) << c.what;
    EXPECT_NE(t.error().find(c.message), std::string::npos) << c.what << "\n  got: " << t.error();
  }
}

TEST(LinkGrammar, TheDomainStringIsCheckedLikeAField) {
  struct Case {
    std::string domain;
    bool ok;
  };
  // A port is allowed, so localhost:8080 passes. An ampersand would start another query parameter,
  // and 254 characters is one more than a DNS name can have.
  const Case cases[] = {
      {"localhost", true},       {"games.example.com", true}, {"localhost:8080", true},
      {"", false},               {"a\nb", false},             {"a b", false},
      {"x&utm_source=y", false}, {std::string(254, 'a'), false},
  };
  for (const auto& c : cases) EXPECT_EQ(LinkTable::checkDomain(c.domain).ok(), c.ok) << c.domain;
}

}  // namespace
