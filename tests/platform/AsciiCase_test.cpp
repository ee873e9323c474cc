/*
 * Checks that upper-casing touches the letters a to z and nothing else: "müller.txt" becomes
 * "MüLLER.TXT", with ü kept, and an empty string stays empty.
 */
#include "platform/AsciiCase.h"

#include <gtest/gtest.h>

TEST(ShortStrUpperAscii, OnlyAToZChange)
{
    const struct {
        const char *text;
        const char *upper;
    } cases[] = {
        {"müller.txt", "MüLLER.TXT"},
        {"qz_de.nls", "QZ_DE.NLS"},
        {"(System)", "(SYSTEM)"},
        {"éñ ß 09 {}", "éñ ß 09 {}"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(platform::ShortStrUpperAscii(QString::fromUtf8(c.text)), QString::fromUtf8(c.upper))
            << c.text;
}
