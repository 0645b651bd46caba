#include "logon/Password.h"

#include <gtest/gtest.h>

// Known MD5 digests (RFC 1321 and the usual pangram), rendered as the Staff table holds them:
// each digest byte as a decimal number without leading zeros, in digest order.
TEST(HashPassword, RendersMd5DigestBytesAsDecimalNumbers) {
  struct Case {
    const char* password;
    const char* hash;
  };
  const Case cases[] = {
      {"", "2122914021714301784233128915223624866126"},  // d41d8cd9..: holds a zero byte
      {"a", "12193117185192241182168491951532261051193897"},
      {"abc", "14418015260210791762141506312540225127114"},
      {"message digest", "2491071051251241831471418290474917024197208"},
      {"The quick brown fox jumps over the lazy dog", "15816125157554318213010721629536616425214"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HashPassword(QString::fromUtf8(c.password)), QLatin1String(c.hash)) << c.password;
}

TEST(HashPassword, HashesAQuestionMarkForALetterOutsideAscii) {
  // MD5("p?ssword") = c0060859e24d230671220d23e4b22cb7
  EXPECT_EQ(HashPassword(QStringLiteral("p\u00E4ssword")), QLatin1String("19268892267735611334133522817844183"));
  EXPECT_EQ(HashPassword(QStringLiteral("p\u20ACssword")), HashPassword(QStringLiteral("p?ssword")));
}
