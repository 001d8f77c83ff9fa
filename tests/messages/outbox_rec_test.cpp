#include "messages/OutBoxRec.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<std::uint8_t> Encoded(const OutBoxRec& rec) {
  std::vector<std::uint8_t> bytes(16, 0xEE);
  RecordTraits<OutBoxRec>::Encode(rec, bytes.data());
  return bytes;
}

TEST(OutBoxRecTest, SixteenLittleEndianBytesFieldByField) {
  OutBoxRec rec;
  rec.head = 0x04030201;
  rec.flags = 0xA5;
  rec.reserved1 = 0x11;
  rec.time = 0x0D0C0B0A;
  rec.reserved2 = {0x21, 0x22, 0x23, 0x24, 0x25, 0x26};
  const std::vector<std::uint8_t> want = {0x01, 0x02, 0x03, 0x04, 0xA5, 0x11, 0x0A, 0x0B,
                                          0x0C, 0x0D, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26};
  EXPECT_EQ(RecordTraits<OutBoxRec>::kSize, 16);
  EXPECT_EQ(Encoded(rec), want);
  OutBoxRec back;
  RecordTraits<OutBoxRec>::Decode(want.data(), back);
  EXPECT_EQ(Encoded(back), want);

  back.MakeExtended();
  EXPECT_EQ(Encoded(back), (std::vector<std::uint8_t>{0x01, 0x02, 0x03, 0x04, 0xA5, 0, 0x0A, 0x0B,
                                                      0x0C, 0x0D, 0, 0, 0, 0, 0, 0}));
  back.flags = 0x01;
  back.SetState(OUTBOX_SENT);
  back.MakeExtended();
  EXPECT_EQ(back.flags, 0x06);
}

// Which parts a message still needs, by its flags; records without bit 2
// come from older files and know nothing of mail copies or sent parts.
TEST(OutBoxRecTest, PartsStillNeeded) {
  struct Case {
    std::uint8_t flags;
    bool mail, article;
  } cases[] = {
      {0x00, false, true},         // an old article
      {0x10, true, false},         // an old e-mail
      {0x10 | 0x80, true, false},  // an old e-mail whose bit 7 means nothing
      {0x20 | 0x40, false, true},  // old: no mail copy, no part sent
      {0x04, false, true},         // an article
      {0x04 | 0x40, false, false}, // posted
      {0x04 | 0x20, true, true},   // with a mail copy
      {0x04 | 0x20 | 0x40, true, false},
      {0x04 | 0x20 | 0x80, false, true},
      {0x04 | 0x20 | 0x40 | 0x80, false, false},
      {0x04 | 0x10, true, false},  // an e-mail
  };
  for (const Case& c : cases) {
    OutBoxRec rec;
    rec.flags = c.flags;
    EXPECT_EQ(rec.NeedsMailPart(), c.mail) << int(c.flags);
    EXPECT_EQ(rec.NeedsArticlePart(), c.article) << int(c.flags);
  }
}

}  // namespace
