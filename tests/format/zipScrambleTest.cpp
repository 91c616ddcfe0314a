// The scrambled container form: the transformation and the mark of a scrambled archive.
#include "tests/format/zipTestSupport.h"

#include "foundation/gvkErrors.h"

namespace {

TEST(ZipScramble, ScramblingTwiceRestoresTheArchive)
{
  const QByteArray original = SampleBytes(1500, 9);
  QByteArray bytes = original;
  ScrambleBytes(bytes);
  ASSERT_EQ(bytes.size(), 1500);
  // Byte 0 only in the first block, byte 1499 only in the last, byte 600 in both.
  EXPECT_EQ(uchar(bytes[0]), uchar(original[0]) ^ 255);
  EXPECT_EQ(uchar(bytes[1499]), uchar(original[1499]) ^ (255 - 1023 % 256));
  EXPECT_EQ(uchar(bytes[600]), uchar(original[600]) ^ (255 - 600 % 256) ^ (255 - 124 % 256));
  ScrambleBytes(bytes);
  EXPECT_EQ(bytes, original);
}

TEST(ZipScramble, AShortArchiveRaisesAFileErrorAndStaysAsItWas)
{
  const QByteArray original = QByteArray("\xAF\xB5", 2) + QByteArray(1021, 'x');
  QByteArray bytes = original;
  EXPECT_THROW(ScrambleBytes(bytes), EGvkFileError);
  EXPECT_EQ(bytes, original);
}

TEST(ZipScramble, TheFirstTwoBytesMarkAScrambledArchive)
{
  const struct
  {
    QByteArray Head;
    bool Scrambled;
  } cases[] = {
      {QByteArray("\xAF\xB5", 2), true},    {QByteArray("\xAF\xB5\x00\x01", 4), true},
      {QByteArray("PK\x03\x04", 4), false}, {QByteArray("\xAF", 1), false},
      {QByteArray("\xB5\xAF", 2), false},   {QByteArray(), false},
  };
  for (const auto &c : cases)
    EXPECT_EQ(IsScrambledHead(c.Head), c.Scrambled) << c.Head.toHex().toStdString();
}

} // namespace
