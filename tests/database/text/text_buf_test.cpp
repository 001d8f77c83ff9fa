/*
 * Checks TextBuf, a text buffer whose editing calls stop at 60,000 bytes, together with the stream
 * that writes into it. Most tests load exact bytes through SetText, run one operation and compare
 * the text, the length or the modified flag. Filler makes texts that end just short of the limit,
 * so each insertion meets a known amount of room. Clipboard calls go to ScriptedClipboard and
 * notices are collected by ScriptedMessageBoxHost, so those objects must be alive while the buffer
 * is working. Records in a BlkFile and standard streams supply the input for loading and
 * inserting.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "database/store/BlkFile.h"
#include "database/store/StreamFile.h"
#include "database/text/TextBuf.h"
#include "database/text/TextBufStream.h"
#include "support/TempDir.h"
#include "foundation/MessageBox.h"
#include "foundation/Pattern.h"
#include "foundation/XError.h"
#include "support/ScriptedMessageBoxHost.h"
#include "platform/ClipboardHost.h"

namespace {

// Compared whole with the box text by the paste and InsertStream tests, so the wording and the
// double blanks both count.
const char kTooLong[] =
    "Sorry!  The text to be inserted is too long to fit in the edit window.  Vorel will insert "
    "as much of the text as possible.";

// The leading CR LF ends a line that the cut left open, and the trailing one means that no further
// line end is added after the notice.
const char kNotice[] =
    "\r\n[Sorry!\r\n"
    " This version of Vorel cannot display articles longer than 60k bytes.\r\n"
    " We will remove this restriction in a later version.\r\n"
    " In the meantime, you can view the entire article by\r\n"
    " printing it or by saving it as a file.]\r\n";

// A buffer holding exactly these bytes.
void SetText(TextBuf& buf, const std::string& text) {
  // Clear leaves the modified flag alone and AppendRaw adds no line end, so a test that looks at
  // the flag first sets it to false itself.
  buf.Clear();
  buf.AppendRaw(text.data(), static_cast<std::uint32_t>(text.size()));
}

// Each full line is 22 bytes, CR LF included, and the resize may cut anywhere: Filler(59994) is
// 2727 whole lines, while Filler(59995) ends with a lone "T".
std::string Filler(std::size_t n) {
  std::string s;
  while (s.size() < n) s += "The quick brown fox.\r\n";
  s.resize(n);
  return s;
}

// A clipboard that can refuse each step, for the failures a real one will not
// produce on demand.  Installs itself for its lifetime.
class ScriptedClipboard : public ClipboardHost {
 public:
  // The destructor installs null and does not bring back an earlier clipboard. Where two lifetimes
  // overlap, the outer object is out of use once the inner one is gone.
  ScriptedClipboard() { InstallClipboardHost(this); }
  ~ScriptedClipboard() override { InstallClipboardHost(nullptr); }

  // A refused Open leaves the count alone, so a caller that still called Close would bring it to
  // -1 and fail the check for 0.
  bool Open(Owner owner) override {
    if (failOpen) return false;
    ++openCount;
    lastOwner = owner;
    return true;
  }
  void Close() override { --openCount; }
  // Only the flag is cleared. The old bytes stay in text, and GetText goes by hasText.
  bool Empty() override {
    if (failEmpty) return false;
    hasText = false;
    return true;
  }
  // The paste tests call this directly, without Open, to put text on the clipboard before the
  // buffer reads it.
  bool SetText(const std::string& bytes) override {
    if (failSet) return false;
    text = bytes;
    hasText = true;
    return true;
  }
  bool GetText(std::string& bytes) override {
    if (!hasText) return false;
    bytes = text;
    return true;
  }

  // With all three false this behaves as a working clipboard. They are public so that a table of
  // member pointers can pick one.
  bool failOpen = false, failEmpty = false, failSet = false;
  bool hasText = false;
  std::string text;
  int openCount = 0;  // opened and not closed
  Owner lastOwner = nullptr;
};

}  // namespace

TEST(TextBufTest, NewBufferHoldsCRLF) {
  // The capacity is the reserve plus 2 for the CR LF, held to 60,000. For the last row the sum is
  // 65,537, which would wrap to 1 if it were kept in 16 bits.
  struct Case {
    std::uint16_t reserve;
    std::uint32_t capacity;
  } cases[] = {{0, 2}, {100, 102}, {59998, 60000}, {65535, 60000}};
  for (const Case& c : cases) {
    TextBuf buf(c.reserve);
    EXPECT_EQ(buf.Text(), "\r\n");
    EXPECT_EQ(buf.Capacity(), c.capacity);
    EXPECT_FALSE(buf.IsModified());
  }
}

TEST(TextBufTest, LimitsOfInsertion) {
  TextBuf buf;
  SetText(buf, Filler(59990));
  buf.SetModified(false);
  buf.Append(std::string(20, 'x').data(), 20);  // 10 fit, then CR LF passes the limit
  // The closing CR LF that Append adds is not held to the limit: 59,990 + 10 + 2 = 60,002.
  EXPECT_EQ(buf.Length(), 60002u);
  EXPECT_EQ(buf.Text().substr(59990), std::string(10, 'x') + "\r\n");
  // 60,000 less the length is -2 here, and Room gives 0 instead of a negative or wrapped number.
  EXPECT_EQ(buf.Room(), 0);
  EXPECT_TRUE(buf.IsModified());

  SetText(buf, Filler(59998));
  // Two bytes of room do not admit a line break, yet two single characters still go in and fill
  // the buffer to exactly 60,000.
  buf.InsertNewline(0);
  EXPECT_EQ(buf.Length(), 59998u);  // a line break needs the length at most 59,997
  buf.InsertChar(0, 'a');
  buf.InsertChar(0, 'b');
  EXPECT_EQ(buf.Length(), 60000u);
  // A character without room is dropped silently. The text starts "ba" because both earlier ones
  // went in at 0.
  buf.InsertChar(0, 'c');
  EXPECT_EQ(buf.Text().substr(0, 2), "ba");
  EXPECT_EQ(buf.Length(), 60000u);

  // The greatest length at which a line break is still accepted.
  SetText(buf, Filler(59997));
  buf.InsertNewline(5);
  EXPECT_EQ(buf.Length(), 59999u);
  EXPECT_EQ(buf.Text().substr(5, 2), "\r\n");

  SetText(buf, Filler(59995));
  // The string is cut to the room instead of refused: 60,000 - 59,995 leaves 5 of its 9 bytes.
  buf.InsertString(99999, "123456789");  // past the end means the end
  EXPECT_EQ(buf.Text().substr(59995), "12345");
}

TEST(TextBufTest, EditingMovesTheTailAndGrowsWithSlack) {
  // A reserve of 3 gives a capacity of 5, so "held" fits but the 7 bytes after the insertion do
  // not. The block then grows to the length needed plus the slack.
  TextBuf buf(3);
  SetText(buf, "held");
  buf.InsertString(2, "XYZ");
  EXPECT_EQ(buf.Text(), "heXYZld");
  EXPECT_EQ(buf.Capacity(), 7u + TextBuf::kGrowSlack);
  buf.Delete(1, 3);
  EXPECT_EQ(buf.Text(), "hZld");
  // A count that runs past the end is cut to the bytes there are, here 2.
  buf.Delete(2, 100);
  EXPECT_EQ(buf.Text(), "hZ");

  // The edits above set the flag. It is reset to show that a Delete which removes nothing does not
  // set it again.
  buf.SetModified(false);
  buf.Delete(2, 1);   // at the end
  buf.Delete(50, 1);  // past it
  buf.Delete(0, 0);
  EXPECT_EQ(buf.Text(), "hZ");
  EXPECT_FALSE(buf.IsModified());

  buf.Clear();
  EXPECT_EQ(buf.Length(), 0u);
  EXPECT_FALSE(buf.IsModified());  // Clear leaves the flag alone
  buf.EnsureCRLF();
  EXPECT_EQ(buf.Text(), "\r\n");
  buf.EnsureCRLF();
  EXPECT_EQ(buf.Text(), "\r\n");
  // A lone LF does not count as a line end, so a whole CR LF is added after it.
  SetText(buf, "x\n");
  buf.EnsureCRLF();
  EXPECT_EQ(buf.Text(), "x\n\r\n");
}

TEST(TextBufTest, Rot13) {
  TextBuf buf;
  const std::string text = "Hello, World! az AZ mn MN \xE9\xC4\x80 09";
  SetText(buf, text);
  // The count is cut at the length. Only ASCII letters change, and since 13 + 13 = 26 a second
  // pass restores the text.
  buf.Rot13(0, 1000);
  EXPECT_EQ(buf.Text(), "Uryyb, Jbeyq! nm NM za ZA \xE9\xC4\x80 09");
  buf.Rot13(0, 1000);
  EXPECT_EQ(buf.Text(), text);
  // Offset 7 is the "W", so just "World" is turned and the comma, the blank and the "!" around it
  // stay.
  buf.Rot13(7, 5);
  EXPECT_EQ(buf.Text().substr(0, 13), "Hello, Jbeyq!");
  buf.SetModified(false);
  buf.Rot13(static_cast<std::uint32_t>(text.size()), 4);
  EXPECT_FALSE(buf.IsModified());
}

// Forward, the rest of the word and then the blanks are passed: from 1 in the fourth row, over
// "oo" and five blank characters, to 8. Backward, the result is the start of the word before the
// position. Where only blanks come before it, the result need not be 0, as " word" from 1 shows.
TEST(TextBufTest, WordStart) {
  struct Case {
    const char* text;
    int direction;
    std::uint32_t from;
    std::uint32_t expected;
  } cases[] = {
      {"foo bar baz", 1, 0, 4},
      {"foo bar baz", 1, 5, 8},
      {"foo bar baz", 1, 8, 11},
      {"foo  \t\r\nbar", 1, 1, 8},
      {"foo bar", 1, 3, 4},
      {"foo bar baz", -1, 8, 4},
      {"foo bar baz", -1, 5, 4},
      {"foo bar baz", -1, 4, 0},
      {"foo bar baz", -1, 11, 8},   // from the end
      {"foo bar baz", -1, 500, 8},  // past the end means the end
      {"line1\r\nline2", -1, 7, 0},
      {"foo bar  ", -1, 9, 4},
      {" word", -1, 1, 1},
      {"\r\nword", -1, 2, 2},        // never between CR and LF
      {"\r\n\r\nword", -1, 4, 2},
      {"\r\n", -1, 2, 2},
      {"", -1, 0, 0},
      {"", 1, 0, 0},
  };
  TextBuf buf;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << '"' << c.text << "\" " << c.direction << " from " << c.from);
    SetText(buf, c.text);
    EXPECT_EQ(buf.WordStart(c.direction, c.from), c.expected);
  }
}

TEST(TextBufTest, FindStringIgnoresCaseAndStopsAtTheLength) {
  TextBuf buf;
  SetText(buf, "One two ONE two one");
  std::uint32_t at = 0, length = 0;
  ASSERT_EQ(buf.FindString(0, "one", &at, &length), 1);
  EXPECT_EQ(at, 0u);
  EXPECT_EQ(length, 3u);
  // The start only says where to look; the offset given back counts from the beginning of the
  // buffer.
  ASSERT_EQ(buf.FindString(3, "one", &at, &length), 1);
  EXPECT_EQ(at, 8u);
  ASSERT_EQ(buf.FindString(11, "ONE", &at, &length), 1);
  EXPECT_EQ(at, 16u);
  // 17 lies inside the last "one", at 16 to 18, and the search does not wrap round to the start.
  EXPECT_EQ(buf.FindString(17, "one", &at, &length), 0);
  EXPECT_EQ(buf.FindString(5000, "one", &at, &length), 0);
  // A negative start searches from the beginning.
  ASSERT_EQ(buf.FindString(-7, "TWO", &at, &length), 1);
  EXPECT_EQ(at, 4u);
  // An empty string finds nothing, where a plain search might report an empty match at the start.
  EXPECT_EQ(buf.FindString(0, "", &at, &length), 0);

  // The block holds more than the text; the search never sees it.
  SetText(buf, "abc tail");
  buf.Delete(3, 5);
  EXPECT_EQ(buf.FindString(0, "c t", &at, &length), 0);
}

TEST(TextBufTest, FindPatternWalksThroughTheUrls) {
  TextBuf buf;
  SetText(buf, "See http://a.example/x (and ftp://b.example/y).\r\nDone.\r\n");
  // The last character must be a letter, a digit or a slash, which keeps the closing bracket and
  // the full stop of the sentence out of the match.
  Pattern url("[a-zA-Z]+:/[^ \\t\\r\\n>)\\]\"']*[a-zA-Z0-9/]");
  std::uint32_t at = 0, length = 0;
  ASSERT_EQ(buf.FindPattern(0, url, &at, &length), 1);
  EXPECT_EQ(buf.Text().substr(at, length), "http://a.example/x");
  // The search goes on from the end of the last match; starting again at its offset would find the
  // same address.
  ASSERT_EQ(buf.FindPattern(static_cast<std::int32_t>(at + length), url, &at, &length), 1);
  EXPECT_EQ(buf.Text().substr(at, length), "ftp://b.example/y");
  EXPECT_EQ(buf.FindPattern(static_cast<std::int32_t>(at + length), url, &at, &length), 0);
  // A pattern that starts with a repeat sign gives 0 and throws nothing.
  EXPECT_EQ(buf.FindPattern(0, Pattern("*x"), &at, &length), 0);

  // '^' anchors at the start of the search; '$' does not see past the length.
  ASSERT_EQ(buf.FindPattern(4, Pattern("^http"), &at, &length), 1);
  EXPECT_EQ(at, 4u);
  // The text before was longer, so '$' has to go by the new length of 2 and not by what the block
  // may still hold.
  SetText(buf, "ab");
  ASSERT_EQ(buf.FindPattern(0, Pattern("b$"), &at, &length), 1);
  EXPECT_EQ(at, 1u);
}

TEST(TextBufTest, LoadTakesAtMost59700BytesAndAddsTheNotice) {
  EXPECT_EQ(sizeof kNotice - 1, 232u);
  TempDir dir;
  BlkFile file(dir.File("article.dat"));
  // Writes one record and returns its head, which a reader needs to find it. The pieces are 1000
  // bytes because Write takes a 16-bit count, which 70,000 would overflow.
  auto store = [&file](const std::string& bytes) {
    OStreamFile writer(file);
    for (std::size_t done = 0; done < bytes.size(); done += 1000) {
      writer.Write(bytes.data() + done, static_cast<std::uint16_t>(std::min<std::size_t>(1000, bytes.size() - done)));
    }
    writer.Close();
    return writer.Head();
  };
  const std::string text = Filler(70000);
  // A stored size of exactly 59,700 already brings the notice, although nothing is cut off. Below
  // that, CR LF is added only where the text lacks it; the last row is one whole Filler line.
  struct Case {
    std::size_t stored;
    std::string expected;
  } cases[] = {
      {59699, text.substr(0, 59699) + "\r\n"},  // Filler(59699) ends in "\r", not CR LF
      {59700, text.substr(0, 59700) + kNotice},  // cut inside a line
      {70000, text.substr(0, 59700) + kNotice},
      {22, text.substr(0, 22)},  // already ends with CR LF
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    const std::int32_t head = store(text.substr(0, c.stored));
    IStreamFile reader(file, head);
    TextBuf buf(&reader, static_cast<std::uint32_t>(c.stored));
    EXPECT_EQ(buf.Text(), c.expected);
    EXPECT_FALSE(buf.IsModified());
    // The longest result is 59,700 + 232 = 59,932 bytes.
    EXPECT_LT(buf.Length(), TextBuf::kMaxLength);
  }

  // A record shorter than its recorded size gives what it holds.
  const std::int32_t head = store("short");
  IStreamFile reader(file, head);
  TextBuf buf(&reader, 40000);
  EXPECT_EQ(buf.Text(), "short\r\n");

  // Without a stream the size still counts: the old text gives way to that many zero bytes and a
  // line end.
  buf.Load(nullptr, 4);
  EXPECT_EQ(buf.Text(), std::string(4, '\0') + "\r\n");
}

TEST(TextBufTest, WriteStoresTheWholeText) {
  TempDir dir;
  BlkFile file(dir.File("outbox.dat"));
  TextBuf buf;
  SetText(buf, Filler(60000));
  OStreamFile writer(file);
  buf.Write(writer);
  writer.Close();
  IStreamFile reader(file, writer.Head());
  std::string record;
  char piece[4096];
  // Read gives 0 at the end of the record, which ends the loop. The 60,000 bytes take several
  // reads, and the comparison shows that no line end or terminator was stored with them.
  for (std::uint16_t n; (n = reader.Read(piece, sizeof piece)) > 0;) record.append(piece, n);
  EXPECT_EQ(record, buf.Text());
}

TEST(TextBufTest, CopyToClipboard) {
  ScriptedClipboard clipboard;
  TextBuf buf;
  SetText(buf, "one\r\ntwo\r\n");
  int owner = 0;
  // Offset 5 is just past "one" and its CR LF.
  buf.CopyToClipboard(&owner, 5, 3);
  EXPECT_EQ(clipboard.text, "two");
  EXPECT_EQ(clipboard.lastOwner, &owner);
  EXPECT_EQ(clipboard.openCount, 0);
  buf.CopyToClipboard(nullptr, 8, 100);  // cut at the length
  EXPECT_EQ(clipboard.text, "\r\n");

  // The number becomes part of the expected error code, so a failure is told apart by code as well
  // as by text.
  struct Failure {
    bool ScriptedClipboard::*flag;
    const char* text;
    std::uint32_t line;
  } failures[] = {
      {&ScriptedClipboard::failOpen, "Unable to open the clipboard", 281},
      {&ScriptedClipboard::failEmpty, "Unable to empty the clipboard", 288},
      {&ScriptedClipboard::failSet, "Unable to save data to the clipboard", 295},
  };
  for (const Failure& f : failures) {
    SCOPED_TRACE(f.text);
    // A fresh clipboard for each pass, so exactly one step fails.
    ScriptedClipboard failing;
    failing.*f.flag = true;
    try {
      buf.CopyToClipboard(nullptr, 0, 3);
      // Without this a copy that threw nothing would pass unnoticed.
      ADD_FAILURE() << "no error";
    } catch (const XError& e) {
      EXPECT_EQ(e.Text(), f.text);
      EXPECT_EQ(e.Code(), MakeErrorCode(kErrCatApp, kModTextBuf, f.line));
      EXPECT_EQ(e.MessageId(), -1);
    }
    EXPECT_EQ(failing.openCount, 0);  // closed again
    EXPECT_EQ(buf.Text(), "one\r\ntwo\r\n");
  }
}

TEST(TextBufTest, PasteMakesLineEndsCRLFBeforeCountingTheRoom) {
  ScriptedClipboard clipboard;
  ScriptedMessageBoxHost boxes;
  TextBuf buf;
  SetText(buf, "[]");

  EXPECT_EQ(buf.PasteFromClipboard(nullptr, 1), 0u);  // no text: nothing, no box
  EXPECT_EQ(buf.Text(), "[]");

  // Six bytes go in as seven: the lone LF gains a CR and the existing CR LF is not doubled. The
  // result counts the bytes inserted, not those on the clipboard.
  clipboard.SetText("a\nb\r\nc");
  EXPECT_EQ(buf.PasteFromClipboard(nullptr, 1), 7u);
  EXPECT_EQ(buf.Text(), "[a\r\nb\r\nc]");
  EXPECT_EQ(clipboard.openCount, 0);

  // The length is given because the literal would otherwise end at its zero byte. The paste itself
  // stops there, and that is not reported as a cut.
  clipboard.SetText(std::string("up to\0here", 10));
  SetText(buf, "");
  EXPECT_EQ(buf.PasteFromClipboard(nullptr, 0), 5u);
  EXPECT_EQ(buf.Text(), "up to");
  EXPECT_TRUE(boxes.Boxes().empty());

  // Room for 5: "ab\nc" takes 5 bytes only once its LF is CR LF.
  SetText(buf, Filler(59995));
  // The raw text is 5 bytes and would seem to fit. Converted it is 6, so "d" is lost and the
  // notice appears.
  clipboard.SetText("ab\ncd");
  EXPECT_EQ(buf.PasteFromClipboard(nullptr, 99999), 5u);
  EXPECT_EQ(buf.Text().substr(59995), "ab\r\nc");
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, kTooLong);
  EXPECT_EQ(boxes.Boxes()[0].caption, kAppCaption);
  EXPECT_EQ(boxes.Boxes()[0].flags & MB_ICONMASK, MB_ICONEXCLAMATION);

  // Room for 4: the cut never falls between CR and LF.
  SetText(buf, Filler(59996));
  // Converted, this is "abc", CR LF, "d". Four bytes would end on the CR, so the CR is left out
  // too and one byte of room stays unused.
  clipboard.SetText("abc\nd");
  EXPECT_EQ(buf.PasteFromClipboard(nullptr, 99999), 3u);
  EXPECT_EQ(buf.Text().substr(59996), "abc");
  EXPECT_EQ(boxes.Boxes().size(), 2u);
}

TEST(TextBufTest, InsertStreamReadsAFileWithCRLFLineEnds) {
  ScriptedMessageBoxHost boxes;
  TempDir dir;
  TextBuf buf;
  struct Case {
    std::string file;
    std::string inserted;
  } cases[] = {
      {"one\ntwo\n", "one\r\ntwo\r\n"},
      {"one\r\ntwo", "one\r\ntwo"},
      {"a\rb\n\n", "a\rb\r\n\r\n"},  // a lone CR stays as it is
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = dir.File("in.txt");
    // Binary mode keeps the line ends as written. The unnamed stream closes at the end of the
    // statement, so the file is complete before it is opened for reading.
    std::ofstream(path, std::ios::binary) << c.file;
    SetText(buf, "<>");
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(buf.InsertStream(1, in), c.inserted.size());
    EXPECT_EQ(buf.Text(), "<" + c.inserted + ">");
  }
  EXPECT_TRUE(boxes.Boxes().empty());

  // Room for 6: "abcd" and one line break fill it; the rest is cut with the notice.
  SetText(buf, Filler(59994));
  std::istringstream longer("abcd\nefgh\n");
  EXPECT_EQ(buf.InsertStream(59994, longer), 6u);
  EXPECT_EQ(buf.Text().substr(59994), "abcd\r\n");
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, kTooLong);

  // Room for 5: the line break does not fit and is not split.
  SetText(buf, Filler(59995));
  std::istringstream split("abcd\n");
  EXPECT_EQ(buf.InsertStream(59995, split), 4u);
  EXPECT_EQ(boxes.Boxes().size(), 2u);

  // Exactly the room: no notice.
  SetText(buf, Filler(59995));
  // A full buffer alone must not bring the notice; the stream has to hold more than was taken.
  std::istringstream exact("ab\r\nc");
  EXPECT_EQ(buf.InsertStream(0, exact), 5u);
  EXPECT_EQ(boxes.Boxes().size(), 2u);

  // No room at all: the notice and nothing read.
  std::istringstream none("x");
  EXPECT_EQ(buf.InsertStream(0, none), 0u);
  EXPECT_EQ(boxes.Boxes().size(), 3u);
  EXPECT_EQ(none.get(), 'x');
}

TEST(TextBufTest, InsertStreamReadErrorChangesNothing) {
  ScriptedMessageBoxHost boxes;
  TempDir dir;
  TextBuf buf;
  SetText(buf, "keep\r\n");
  buf.SetModified(false);
  std::ifstream directory(dir.Path(), std::ios::binary);  // opens, but every read fails
  ASSERT_TRUE(directory.is_open());
  try {
    // A failed read must not pass for an empty file, which inserts 0 bytes without an error.
    buf.InsertStream(0, directory);
    ADD_FAILURE() << "no error";
  } catch (const XError& e) {
    EXPECT_EQ(e.Text(), "An error occurred reading the file.");
    EXPECT_EQ(e.Code(), MakeErrorCode(kErrCatApp, kModTextBuf, 397));
  }
  EXPECT_EQ(buf.Text(), "keep\r\n");
  EXPECT_FALSE(buf.IsModified());
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST(TextBufTest, OutputStreamReplacesTheText) {
  TextBuf buf;
  SetText(buf, "old text");
  {
    // The old text goes as soon as the stream is made. The closing CR LF comes when the stream is
    // destroyed, so the result is checked after the block.
    OTextBufStream out(buf);
    EXPECT_EQ(buf.Length(), 0u);
    out << "Line " << 1 << "\r\n" << "Line 2";
  }
  EXPECT_EQ(buf.Text(), "Line 1\r\nLine 2\r\n");
  EXPECT_TRUE(buf.IsModified());

  {
    OTextBufStream out(buf);
    out << "ends\r\n";
  }
  EXPECT_EQ(buf.Text(), "ends\r\n");

  // Longer than the stream's buffer and than the limit: cut at 60,000, then CR LF.
  const std::string big = Filler(70001);
  {
    OTextBufStream out(buf);
    out.write(big.data(), static_cast<std::streamsize>(big.size()));
    // Bytes past the limit are dropped without putting the stream into a failed state.
    EXPECT_TRUE(out.good());
  }
  EXPECT_EQ(buf.Length(), 60002u);
  EXPECT_EQ(buf.Text().substr(0, 60000), big.substr(0, 60000));
  EXPECT_EQ(buf.Text().substr(60000), "\r\n");
}
