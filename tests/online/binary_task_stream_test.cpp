// The uudecoder: which lines it decodes, the names and modes of the files it
// makes, files that end early, write failures, and the damaged or hostile
// inputs of the fixtures.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/XError.h"
#include "online/BinaryTaskStream.h"
#include "online/DecodedFile.h"
#include "online/support/Uuencode.h"
#include "support/TempDir.h"

namespace {

// Binary mode keeps the fixture's line ends and odd bytes as they are. A file that cannot be
// opened gives an empty string and no error, so it shows up only in the checks that follow.
std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(VOREL_ONLINE_FIXTURES) + "/uudecode/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Bytes(const std::string& path) {
  const auto bytes = ReadWholeFile(path);
  return std::string(bytes.begin(), bytes.end());
}

// 45 bytes, 0 to 44, fill one complete uuencoded line: a length character and 60 characters of
// data.
std::string Range45() {
  std::string bytes;
  for (int i = 0; i < 45; ++i) bytes += static_cast<char>(i);
  return bytes;
}

class BinaryTaskStreamTest : public testing::Test {
 protected:
  // One section through the stream, its lines ended by CR LF.
  void Feed(const std::string& text, bool stored = false) {
    // Set again for every section, so a test that feeds stored text does not change how later
    // sections are read.
    stream.SetStoredText(stored);
    const std::string wire = ToWire(text);
    stream.Write(wire.data(), wire.size());
  }
  BinaryTaskStream::FinishResult Finish() { return stream.Finish(path); }
  std::vector<std::string> Files() const { return ListFiles(dir.Path()); }

  TempDir dir;
  // Built from dir's path, so it must stay declared after dir: members are initialised in the
  // order of declaration.
  BinaryTaskStream stream{dir.Path()};
  std::string path;
};

TEST_F(BinaryTaskStreamTest, DecodesOnlyWellFormedLinesOfTheFixtures) {
  struct Case {
    const char* fixture;
    const char* file;
    std::string bytes;
  };
  const Case cases[] = {
      {"short_lines.txt", "short.bin", "abcdefxyz"},
      {"bad_length.txt", "badlen.bin", "abcdefxyz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    // The same stream serves both cases: after Finish it is ready for the next file.
    Feed(Fixture(c.fixture));
    ASSERT_EQ(Finish(), BinaryTaskStream::kFileSaved);
    EXPECT_EQ(path, dir.File(c.file));
    EXPECT_EQ(Bytes(path), c.bytes);
  }
}

TEST_F(BinaryTaskStreamTest, AFileWithoutItsEndLineIsDeletedAndNotSaved) {
  Feed(Fixture("missing_end.txt"));
  EXPECT_EQ(Finish(), BinaryTaskStream::kNoEndLine);
  // The path stays empty and the partly decoded file is gone, so a caller cannot mistake it for a
  // saved one.
  EXPECT_TRUE(path.empty());
  EXPECT_TRUE(Files().empty());
}

TEST_F(BinaryTaskStreamTest, AHostileNameStaysInTheDirectoryAndIsNeverExecutable) {
  Feed(Fixture("hostile_name.txt"));
  ASSERT_EQ(Finish(), BinaryTaskStream::kFileSaved);
  EXPECT_EQ(path, dir.File("!!!!!!ev.sh"));
  struct stat st{};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0111, 0u);
  // Checks that no permission beyond 0644 is set, the special bits included. Fewer are accepted,
  // since the umask may take some away.
  EXPECT_EQ(st.st_mode & 07777 & ~0644u, 0u);
  EXPECT_EQ(Files(), (std::vector<std::string>{"!!!!!!ev.sh"}));
}

// The last dot splits the name. Up to eight characters are kept before it and three after it, and
// unsuitable characters become "!".
TEST_F(BinaryTaskStreamTest, NamesAreShortAndSafe) {
  struct Case {
    std::string begin, name, extension;
  };
  // "../x" splits into "." and "./x", giving "!" and ".!x", so neither a slash nor a parent
  // directory survives. The case with a zero byte passes its length, 9, or the string would end at
  // that byte. The literal with \x7f is split so that the following "e" is not read as part of the
  // number.
  const Case cases[] = {
      {"picture.jpeg", "picture", ".jpe"},
      {"a+b", "a!b", ""},
      {"/etc/passwd", "!etc!pas", ""},
      {"../x", "!", ".!x"},
      {"..", "!", ""},
      {".profile", "!", ".pro"},
      {std::string("ev\0il.txt", 9), "ev!il", ".txt"},
      {"ctl\x01\x1b.e\x7f" "e", "ctl!!", ".e!e"},
      {"verylongname.tar.gz", "verylong", ".gz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.begin);
    const ShortFileName name = MakeShortFileName(c.begin);
    EXPECT_EQ(name.name, c.name);
    EXPECT_EQ(name.extension, c.extension);
  }
}

TEST_F(BinaryTaskStreamTest, TheBeginLineKeepsTheFirstWordAndTakenNamesGetACounter) {
  // The first empty line ends the section's header, which is skipped. In the data line "&" is
  // character 38, and 38 - 32 = 6 bytes follow, here "abcdef".
  Feed("\nbegin 644 picture.jpeg\n&86)C9&5F\nend\n");
  ASSERT_EQ(Finish(), BinaryTaskStream::kFileSaved);
  EXPECT_EQ(path, dir.File("picture.jpe"));
  for (int i = 1; i <= 9; ++i) {
    Feed("\nbegin 600 picture.jpeg\n&86)C9&5F\nend\n");
    ASSERT_EQ(Finish(), BinaryTaskStream::kFileSaved);
    EXPECT_EQ(path, dir.File("picture" + std::to_string(i) + ".jpe"));
  }
  // The counter must fit into the eight characters, so a second digit costs a letter: "picture9"
  // is followed by "pictur10".
  Feed("\nbegin 644 picture.jpeg\n&86)C9&5F\nend\n");
  ASSERT_EQ(Finish(), BinaryTaskStream::kFileSaved);
  EXPECT_EQ(path, dir.File("pictur10.jpe"));

  // The name ends at the first blank, and the extension behind it is lost.
  Feed("\nbegin 644 two words.txt\n&86)C9&5F\nend\n");
  ASSERT_EQ(Finish(), BinaryTaskStream::kFileSaved);
  EXPECT_EQ(path, dir.File("two"));
}

TEST_F(BinaryTaskStreamTest, NeverWritesThroughALinkOrOverAFile) {
  TempDir outside;
  WriteWholeFile(outside.File("target"), {'k', 'e', 'e', 'p'});
  ASSERT_EQ(::symlink(outside.File("target").c_str(), dir.File("picture.jpe").c_str()), 0);
  // This link leads nowhere. A check that follows links would take the name for free, and opening
  // it could create the file outside. Both links must count as taken names, which leaves
  // "picture2.jpe".
  ASSERT_EQ(::symlink(outside.File("missing").c_str(), dir.File("picture1.jpe").c_str()), 0);
  Feed("\nbegin 644 picture.jpeg\n&86)C9&5F\nend\n");
  ASSERT_EQ(Finish(), BinaryTaskStream::kFileSaved);
  EXPECT_EQ(path, dir.File("picture2.jpe"));
  EXPECT_EQ(Bytes(outside.File("target")), "keep");
  EXPECT_FALSE(FileExists(outside.File("missing")));
}

TEST_F(BinaryTaskStreamTest, LineLengthsDecideWhatIsDecoded) {
  const std::string full = Uuencode(Range45(), "x.bin");
  // full holds begin, one 61-character line, "`" and end.
  Feed("\n" + full);
  ASSERT_EQ(Finish(), BinaryTaskStream::kFileSaved);
  EXPECT_EQ(Bytes(path), Range45());

  const std::string line = UuencodeLines(Range45())[0];
  ASSERT_EQ(line.size(), 61u);
  // Four data lines: 60 characters where 45 bytes need 61, skipped; 62 characters, decoded without
  // the extra one; nine characters for six bytes, decoded; and the same line one character short,
  // skipped.
  Feed("\nbegin 644 y.bin\n" + line.substr(0, 60) + "\n" + line + "A\n&86)C9&5F\n&86)C9&5\nend\n");
  ASSERT_EQ(Finish(), BinaryTaskStream::kFileSaved);
  // 62 characters (one past the padded length) still count; the unpadded
  // form of "abcdef" is as long as its padded one.
  EXPECT_EQ(Bytes(path), Range45() + "abcdef");
}

TEST_F(BinaryTaskStreamTest, CutMarkersAndTheEndLineAcrossSections) {
  // The cut markers are neither data nor the end of the file, although they start with "begin" and
  // "end" in capitals. The line after the second marker, "xyz" when decoded, is left out.
  Feed("Subject: x (1/2)\n\nbegin 644 cut.bin\nBEGIN --- cut here ---\n&86)C9&5F\nEND --- CUT here ---\n#>'EZ\n");
  stream.EndSection();
  // The next section's header is skipped up to its empty line.
  Feed("Subject: x (2/2)\n#>'EZ\n\n#>'EZ\nend\n&86)C9&5F\n");
  stream.EndSection();
  // A further section after the end line adds nothing to the finished file.
  Feed("Subject: later\n\n&86)C9&5F\n");
  ASSERT_EQ(Finish(), BinaryTaskStream::kFileSaved);
  EXPECT_EQ(Bytes(path), "abcdefxyz");
}

TEST_F(BinaryTaskStreamTest, StoredTextKeepsItsLeadingDots) {
  // 14 bytes make a line whose length character is a dot; the store holds
  // it as it arrived, after the server's stuffing was taken off.
  const std::string bytes = "fourteen bytes";
  // The length character is 32 + 14 = 46, a dot.
  const std::string text = Uuencode(bytes, "dot.bin");
  // Makes sure the sample tests what it should: the first line break, after the begin line, must
  // be directly followed by the dot.
  ASSERT_EQ(text.find("\n."), text.find('\n'));
  Feed("\n" + text, true);
  ASSERT_EQ(Finish(), BinaryTaskStream::kFileSaved);
  EXPECT_EQ(Bytes(path), bytes);
}

TEST_F(BinaryTaskStreamTest, NoBeginLineMakesNoFile) {
  // The lone "end" does not matter without a begin line, and the result differs from that of a
  // file cut short.
  Feed("Subject: text\n\nJust words.\nend\n");
  EXPECT_EQ(Finish(), BinaryTaskStream::kNoBeginLine);
  EXPECT_TRUE(Files().empty());
}

TEST_F(BinaryTaskStreamTest, AbandonDeletesTheStartedFile) {
  Feed("\nbegin 644 gone.bin\n&86)C9&5F\n");
  // The file is already on disk while its section is being read, so giving up has to remove it.
  EXPECT_EQ(Files().size(), 1u);
  stream.Abandon();
  EXPECT_TRUE(Files().empty());
}

TEST_F(BinaryTaskStreamTest, AFileThatCannotBeWrittenIsDeletedAndReported) {
  const std::string big(40000, 'z');
  const std::string text = "\n" + Uuencode(big, "big.bin");
  // The 40000 bytes go well past the limit of 1000, so writing fails partway. The error may come
  // from Feed or from Finish, and so both are inside the call.
  const std::string error = RunWithFileSizeLimit(1000, [&] {
    Feed(text);
    std::string saved;
    stream.Finish(saved);
  });
  // A result of 0 from rfind with position 0 means that the text starts with this prefix. The
  // system's own reason after it is not compared.
  EXPECT_EQ(error.rfind("Unable to write binary file \"" + dir.File("big.bin") + "\": ", 0), 0u) << error;
  EXPECT_TRUE(Files().empty());

  // A directory that does not exist: reported at the end of the section.
  BinaryTaskStream lost(dir.File("no/such/dir"));
  const std::string wire = ToWire("\nbegin 644 a.bin\n&86)C9&5F\n");
  // The write itself must not throw, even though the file cannot be created. The error is kept
  // until EndSection.
  lost.Write(wire.data(), wire.size());
  try {
    lost.EndSection();
    ADD_FAILURE() << "no error";
  } catch (const XError& e) {
    EXPECT_EQ(e.Text().rfind("Unable to write binary file \"" + dir.File("no/such/dir/a.bin") + "\": ", 0), 0u)
        << e.Text();
  }
}

}  // namespace
