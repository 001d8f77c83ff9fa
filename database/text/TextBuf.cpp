/*
 * Keeps a text in one heap block and edits it in place. Insertions end in MakeGap, which grows the
 * block when needed, shifts the tail and sets modified_. MakeGap checks no limit, so its callers
 * first cut their input to Room(); only EnsureCRLF goes past the limit on purpose. Clipboard and
 * stream input is collected in a separate string with CR LF line ends before it is inserted, so a
 * failure on the way leaves the text as it was. A pointer from At() or Text() is stale once an
 * insertion has replaced the block.
 */
#include "database/text/TextBuf.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "database/store/StreamFile.h"
#include "foundation/MessageBox.h"
#include "foundation/Pattern.h"
#include "foundation/StringFinder.h"
#include "foundation/XError.h"

namespace {

// Appended to a stored text that was cut at TextBuf::kMaxLoad bytes.
constexpr char kTooLongNotice[] =
    "\r\n"
    "[Sorry!\r\n"
    " This version of Vorel cannot display articles longer than 60k bytes.\r\n"
    " We will remove this restriction in a later version.\r\n"
    " In the meantime, you can view the entire article by\r\n"
    " printing it or by saving it as a file.]\r\n";

constexpr char kTextTooLong[] =
    "Sorry!  The text to be inserted is too long to fit in the edit window.  Vorel will insert "
    "as much of the text as possible.";

// The source lines of the raising places are part of the error codes.
constexpr std::uint32_t kClipboardMemoryCode = MakeErrorCode(kErrCatApp, kModTextBuf, 265);
constexpr std::uint32_t kClipboardOpenCode = MakeErrorCode(kErrCatApp, kModTextBuf, 281);
constexpr std::uint32_t kClipboardEmptyCode = MakeErrorCode(kErrCatApp, kModTextBuf, 288);
constexpr std::uint32_t kClipboardSetCode = MakeErrorCode(kErrCatApp, kModTextBuf, 295);
constexpr std::uint32_t kReadErrorCode = MakeErrorCode(kErrCatApp, kModTextBuf, 397);

bool IsBlank(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

// The two halves of the alphabet change places, A with N and M with Z, so a second pass restores
// the text. Other bytes stay.
char Rot13Of(char c) {
  if ((c >= 'A' && c <= 'M') || (c >= 'a' && c <= 'm')) return static_cast<char>(c + 13);
  if ((c >= 'N' && c <= 'Z') || (c >= 'n' && c <= 'z')) return static_cast<char>(c - 13);
  return c;
}

// The text's line ends as the buffer keeps them: LF, with or without its CR,
// becomes CR LF; a lone CR stays.
std::string WithCRLF(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // The CR of a pair is dropped here and put back when its LF comes, so "a\r\nb\n" becomes
    // "a\r\nb\r\n" and no pair gets a second CR.
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// Gives the clipboard back on every way out of a scope, a throw included. It is made only after
// Open has succeeded, so a clipboard that was never opened is not closed.
class ClipboardCloser {
 public:
  explicit ClipboardCloser(ClipboardHost& host) : host_(host) {}
  ~ClipboardCloser() { host_.Close(); }
  ClipboardCloser(const ClipboardCloser&) = delete;
  ClipboardCloser& operator=(const ClipboardCloser&) = delete;

 private:
  ClipboardHost& host_;
};

}  // namespace

void ShowTextTooLong() { MessageBoxText(MB_OK | MB_ICONEXCLAMATION, 0, kAppCaption, kTextTooLong); }

// The sum is taken in 32 bits: a reserve of 65535 gives 65537, which is then cut to 60000 instead
// of wrapping to 1.
TextBuf::TextBuf(std::uint16_t reserve)
    : capacity_(std::min<std::uint32_t>(reserve + 2u, kMaxLength)) {
  data_.reset(new char[capacity_]());
  data_[0] = '\r';
  data_[1] = '\n';
  length_ = 2;
}

TextBuf::TextBuf(IStreamFile* reader, std::uint32_t storedSize) { Load(reader, storedSize); }

void TextBuf::Load(IStreamFile* reader, std::uint32_t storedSize) {
  data_.reset();
  length_ = std::min(storedSize, kMaxLoad);
  // The two extra bytes let EnsureCRLF finish an uncut text without a second allocation.
  capacity_ = length_ + 2;
  // Zero-filled, so that bytes no reader delivers are never stale memory.
  data_.reset(new char[capacity_]());
  if (reader) {
    std::uint32_t got = 0;
    while (got < length_) {
      const auto want = static_cast<std::uint16_t>(std::min<std::uint32_t>(length_ - got, 0xFFFF));
      const std::uint16_t n = reader->Read(data_.get() + got, want);
      if (n == 0) break;
      got += n;
    }
    // After a short read the length shrinks to what arrived, so the zero-filled rest is not part
    // of the text.
    length_ = got;
  }
  // kMaxLoad lies 300 bytes below kMaxLength, which is room for the whole notice. The notice ends
  // with CR LF itself, so EnsureCRLF then adds nothing.
  if (length_ == kMaxLoad) AppendRaw(kTooLongNotice, sizeof kTooLongNotice - 1);
  EnsureCRLF();
  // This comes last because the insertions above set the flag.
  modified_ = false;
}

// The block and its capacity stay, so refilling the text need not allocate again.
void TextBuf::Clear() { length_ = 0; }

std::uint16_t TextBuf::Room() const {
  // EnsureCRLF can take the length to 60002; without the test the subtraction would wrap to a huge
  // room. The result is at most 60000 and fits 16 bits.
  return static_cast<std::uint16_t>(length_ >= kMaxLength ? 0 : kMaxLength - length_);
}

std::uint32_t TextBuf::FitOrWarn(std::uint32_t wanted) const {
  if (wanted <= Room()) return wanted;
  ShowTextTooLong();
  return Room();
}

char* TextBuf::MakeGap(std::uint32_t position, std::uint32_t n) {
  position = std::min(position, length_);
  const std::uint32_t newLength = length_ + n;
  if (newLength > capacity_) {
    // Adding one byte to a full block of 2 bytes gives a length of 3 and a capacity of 2051, so
    // the next 2048 single characters need no allocation.
    const std::uint32_t newCapacity = newLength + kGrowSlack;
    std::unique_ptr<char[]> block(new char[newCapacity]());
    std::memcpy(block.get(), data_.get(), length_);
    data_ = std::move(block);
    capacity_ = newCapacity;
  }
  // The old and new places of the tail overlap when the gap is shorter than the tail, hence
  // memmove. The n bytes of the gap hold leftovers until the caller fills them.
  std::memmove(data_.get() + position + n, data_.get() + position, length_ - position);
  length_ = newLength;
  modified_ = true;
  return data_.get() + position;
}

void TextBuf::Insert(std::uint32_t position, const char* bytes, std::uint32_t n) {
  if (n == 0) return;
  // The source must not lie inside this text: MakeGap may already have moved or freed it when the
  // copy starts.
  std::memcpy(MakeGap(position, n), bytes, n);
}

void TextBuf::AppendRaw(const char* bytes, std::uint32_t count) {
  Insert(length_, bytes, std::min<std::uint32_t>(count, Room()));
}

void TextBuf::Append(const char* bytes, std::uint32_t count) {
  AppendRaw(bytes, count);
  EnsureCRLF();
}

void TextBuf::EnsureCRLF() {
  if (length_ >= 2 && data_[length_ - 2] == '\r' && data_[length_ - 1] == '\n') return;
  // Goes to Insert without asking Room(), so that even a full text can be given its line end. A
  // text ending in a lone CR gets a complete pair after it.
  Insert(length_, "\r\n", 2);
}

void TextBuf::InsertChar(std::uint32_t position, char ch) {
  if (length_ < kMaxLength) *MakeGap(position, 1) = ch;
}

void TextBuf::InsertNewline(std::uint32_t position) {
  if (length_ <= kMaxLength - 3) Insert(position, "\r\n", 2);
}

void TextBuf::InsertString(std::uint32_t position, const char* text) {
  if (!text) return;
  const std::size_t n = std::strlen(text);
  Insert(position, text, static_cast<std::uint32_t>(std::min<std::size_t>(n, Room())));
}

void TextBuf::Delete(std::uint32_t position, std::uint32_t count) {
  if (position >= length_) return;
  // The count is compared with what is left rather than added to the position, so a very large
  // count means "to the end" and cannot overflow.
  const std::uint32_t n = std::min(count, length_ - position);
  if (n == 0) return;
  std::memmove(data_.get() + position, data_.get() + position + n, length_ - position - n);
  length_ -= n;
  modified_ = true;
}

void TextBuf::Write(OStreamFile& writer) const {
  for (std::uint32_t done = 0; done < length_;) {
    const auto n = static_cast<std::uint16_t>(std::min<std::uint32_t>(length_ - done, 0xFFFF));
    writer.Write(data_.get() + done, n);
    done += n;
  }
}

void TextBuf::CopyToClipboard(ClipboardHost::Owner window, std::uint32_t position,
                              std::uint32_t count) const {
  position = std::min(position, length_);
  count = std::min(count, length_ - position);
  // The bytes are copied before the clipboard is opened, so running out of memory here leaves the
  // clipboard's contents alone.
  std::string bytes;
  try {
    // Clipboard text ends at its first zero byte.
    const char* from = data_.get() + position;
    const void* zero = std::memchr(from, '\0', count);
    bytes.assign(from, zero ? static_cast<const char*>(zero) : from + count);
  } catch (const std::bad_alloc&) {
    throw XError(kClipboardMemoryCode, -1, "Unable to allocate clipboard memory");
  }
  ClipboardHost& host = GetClipboardHost();
  if (!host.Open(window)) throw XError(kClipboardOpenCode, -1, "Unable to open the clipboard");
  ClipboardCloser closer(host);
  if (!host.Empty()) throw XError(kClipboardEmptyCode, -1, "Unable to empty the clipboard");
  if (!host.SetText(bytes))
    throw XError(kClipboardSetCode, -1, "Unable to save data to the clipboard");
}

std::uint32_t TextBuf::PasteFromClipboard(ClipboardHost::Owner window, std::uint32_t position) {
  std::string raw;
  {
    // The inner block closes the clipboard before FitOrWarn can put up its message box; other
    // programs are not kept waiting while it is open.
    ClipboardHost& host = GetClipboardHost();
    if (!host.Open(window)) return 0;
    ClipboardCloser closer(host);
    if (!host.GetText(raw)) return 0;
  }
  // Without a zero byte find returns npos, the largest value, and the minimum falls to one of the
  // other two.
  raw.resize(std::min({raw.find('\0'), raw.size(), std::size_t{kMaxLength}}));
  // The room is counted on the text as it will stand, CR LF line ends and all.
  const std::string text = WithCRLF(raw);
  // With a room of 5, the text "abcd\r\n" would be cut just after its CR, so n drops to 4 and
  // "abcd" goes in.
  std::uint32_t n = FitOrWarn(static_cast<std::uint32_t>(text.size()));
  // A cut never separates CR from its LF.
  if (n > 0 && n < text.size() && text[n - 1] == '\r' && text[n] == '\n') --n;
  Insert(position, text.data(), n);
  return n;
}

std::uint32_t TextBuf::InsertStream(std::uint32_t position, std::istream& in) {
  const std::uint32_t room = Room();
  if (room == 0) {
    ShowTextTooLong();
    return 0;
  }
  std::string work;
  work.reserve(room);
  bool cut = false;
  for (int c = in.get(); c != std::istream::traits_type::eof(); c = in.get()) {
    if (c == '\r' && in.peek() == '\n') c = in.get();
    // A line end is counted as two bytes and goes in whole or not at all: with one byte of room
    // left, an LF stops the reading while a letter still fits.
    const std::size_t need = c == '\n' ? 2 : 1;
    if (work.size() + need > room) {
      cut = true;
      break;
    }
    if (c == '\n') work += '\r';
    work += static_cast<char>(c);
  }
  // Reaching the end sets failbit together with eofbit, so failbit counts as an error only when
  // eofbit is missing.
  if (in.bad() || (in.fail() && !in.eof()))
    throw XError(kReadErrorCode, -1, "An error occurred reading the file.");
  if (cut) ShowTextTooLong();
  Insert(position, work.data(), static_cast<std::uint32_t>(work.size()));
  return static_cast<std::uint32_t>(work.size());
}

void TextBuf::Rot13(std::uint32_t position, std::uint32_t count) {
  if (position >= length_) return;
  const std::uint32_t n = std::min(count, length_ - position);
  char* p = data_.get() + position;
  std::transform(p, p + n, p, Rot13Of);
  if (n > 0) modified_ = true;
}

// In "one two", going forward from 1 passes the rest of "one" and the blank and gives 4. Going
// backward from 5 gives 4, the start of the same word, and from 4 gives 0.
std::uint32_t TextBuf::WordStart(int direction, std::uint32_t position) const {
  // The end of the text counts as a blank, so it is never read past.
  auto blank = [this](std::uint32_t i) { return i >= length_ || IsBlank(data_[i]); };
  std::uint32_t p = std::min(position, length_);
  if (direction >= 0) {
    while (p < length_ && !blank(p)) ++p;
    while (p < length_ && blank(p)) ++p;
    return p;
  }
  // Stepping off the current character first is what takes a caret already at a word's start to
  // the word before it.
  if (p > 0 && !blank(p)) --p;
  while (p >= 1 && blank(p)) --p;
  while (p > 0 && !blank(p)) --p;
  // The loop above stops on the blank in front of the word, one place too far left. When it stops
  // at 0 on a letter, that is already the start.
  if (blank(p) && p < length_) {
    ++p;
    // Only blanks lead up to here: the caret goes to a line start, never
    // between a CR and its LF.
    if (p < length_ && data_[p - 1] == '\r' && data_[p] == '\n') ++p;
  }
  return p;
}

std::uint32_t TextBuf::ClampStart(std::int32_t start) const {
  if (start < 0) return 0;
  return std::min(static_cast<std::uint32_t>(start), length_);
}

int TextBuf::FindString(std::int32_t start, const std::string& pattern, std::uint32_t* position,
                        std::uint32_t* length) const {
  const std::uint32_t s = ClampStart(start);
  StringFinder finder(pattern);
  std::size_t offset = 0;
  if (!finder.Find(data_.get() + s, length_ - s, &offset)) return 0;
  // The finder saw only the text from s on, so its offset is moved back to a position in the whole
  // text.
  if (position) *position = s + static_cast<std::uint32_t>(offset);
  if (length) *length = static_cast<std::uint32_t>(pattern.size());
  return 1;
}

int TextBuf::FindPattern(std::int32_t start, const Pattern& pattern, std::uint32_t* position,
                         std::uint32_t* length) const {
  std::size_t matched = 0;
  // Here the whole text is passed along with the start, so the result is used as a position
  // without adding anything.
  const std::ptrdiff_t at = SearchPattern(pattern, data_.get(), length_, ClampStart(start), &matched);
  if (at < 0) return 0;
  if (position) *position = static_cast<std::uint32_t>(at);
  if (length) *length = static_cast<std::uint32_t>(matched);
  return 1;
}
