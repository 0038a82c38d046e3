#include "ui/route/KQSchemeRoute.h"

#include <gtest/gtest.h>

namespace {

using Params = KQSchemeRoute::Params;

TEST(SchemeRouteParse, BuildsTheDictionaryFromTheQuery) {
    EXPECT_EQ(KQSchemeRoute::parseQuery("ksqxnimb://open?scene=doctor&action=doctordetail&id=12"),
              (Params{{"scene", "doctor"}, {"action", "doctordetail"}, {"id", "12"}}));
    // A later duplicate wins; empty pieces are skipped.
    EXPECT_EQ(KQSchemeRoute::parseQuery("ksqxnimb://x?a=1&&a=2&"), (Params{{"a", "2"}}));
    // Only the piece after the first "?" is the query.
    EXPECT_EQ(KQSchemeRoute::parseQuery("ksqxnimb://x?a=1?b=2"), (Params{{"a", "1"}}));
}

TEST(SchemeRouteParse, DropsPiecesWithoutExactlyOneKeyAndValue) {
    const char* links[] = {
        "",
        "ksqxnimb://x",
        "ksqxnimb://x?",
        "ksqxnimb://x?a",
        "ksqxnimb://x?a=",
        "ksqxnimb://x?=1",
        "ksqxnimb://x?a=1=2",
        "ksqxnimb://x?&&=&",
    };
    for (const char* link : links)
        EXPECT_TRUE(KQSchemeRoute::parseQuery(QString::fromLatin1(link)).isEmpty()) << link;
}

TEST(SchemeRouteParse, EncodedSeparatorsStayInsideTheirValue) {
    // An encoded "&" or "=" cannot add or replace a key.
    EXPECT_EQ(KQSchemeRoute::parseQuery("ksqxnimb://x?scene=webview&action=a&url=http%3A%2F%2Fe.com%2F%3Fa%3D1%26scene%3Dclinic"),
              (Params{{"scene", "webview"}, {"action", "a"}, {"url", "http://e.com/?a=1&scene=clinic"}}));
    EXPECT_EQ(KQSchemeRoute::parseQuery("ksqxnimb://x?content=a%26id%3D9"), (Params{{"content", "a&id=9"}}));
    // Percent-encoded UTF-8 is decoded per value.
    EXPECT_EQ(KQSchemeRoute::parseQuery("ksqxnimb://x?scene=doctor&action=doctorList&disease=%E5%93%AE%E5%96%98"),
              (Params{{"scene", "doctor"}, {"action", "doctorList"}, {"disease", "哮喘"}}));
    // A key that is an encoded "=" is a key like any other.
    EXPECT_EQ(KQSchemeRoute::parseQuery("ksqxnimb://x?%3D=1"), (Params{{"=", "1"}}));
    // Malformed escapes are kept as text, never a crash.
    EXPECT_EQ(KQSchemeRoute::parseQuery("ksqxnimb://x?a=%E5%ZZ"), (Params{{"a", QString::fromUtf8(QByteArray::fromPercentEncoding("%E5%ZZ"))}}));
}

TEST(SchemeRouteParse, OnlyPlatformPagesGetTheBridge) {
    struct Case { const char* url; bool platform; };
    const Case cases[] = {
        {"https://kestova.com/page", true},
        {"https://www.kestova.com/a?b=c", true},
        {"http://127.0.0.1:8080/pages/about.html", true},
        {"https://kestova.com.evil.example/", false},
        {"https://evilkestova.com/", false},
        {"https://kestova.com@evil.example/", false},
        {"https://evil.example/?u=https://kestova.com", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KQSchemeRoute::isPlatformUrl(QString::fromLatin1(c.url)), c.platform) << c.url;
}

} // namespace
