#pragma once
// TextBuf: the text of one article or message in memory, one contiguous block
// with CR LF line ends, shown and edited by the large text control.
//
// Insertions are accepted up to kMaxLength bytes; a stored text is loaded up
// to kMaxLoad bytes and then carries a notice that it was cut.  The text
// normally ends with CR LF (construction, Load, Append and the output stream
// see to it); editing may remove it.  Positions beyond the length mean the end.
#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ClipboardHost.h"

class IStreamFile;
class OStreamFile;
class Pattern;

class TextBuf {
 public:
  static constexpr std::uint32_t kMaxLength = 60000;
  static constexpr std::uint32_t kMaxLoad = 59700;
  // Slack added when the block grows, so that typing does not reallocate at
  // every character.
  static constexpr std::uint32_t kGrowSlack = 2048;

  // The text CR LF, with room for `reserve` more bytes.
  explicit TextBuf(std::uint16_t reserve = 0);
  // Load(reader, storedSize).
  TextBuf(IStreamFile* reader, std::uint32_t storedSize);
  TextBuf(const TextBuf&) = delete;
  TextBuf& operator=(const TextBuf&) = delete;

  // Replaces the text with at most kMaxLoad bytes of a stored text (zero bytes
  // when there is no reader; a record that ends early gives what it held),
  // followed by the notice when it was cut, and CR LF.  Not modified after.
  void Load(IStreamFile* reader, std::uint32_t storedSize);
  // Length 0; the modified flag is not touched.
  void Clear();

  // Appends what fits the room; the rest is dropped without notice.
  void AppendRaw(const char* bytes, std::uint32_t count);
  // AppendRaw, then EnsureCRLF.
  void Append(const char* bytes, std::uint32_t count);
  // Appends CR LF unless the text ends with it; this may pass kMaxLength.
  void EnsureCRLF();

  // A character, only while the length is below kMaxLength.
  void InsertChar(std::uint32_t position, char ch);
  // CR LF, only while the length is at most kMaxLength - 3.
  void InsertNewline(std::uint32_t position);
  // As much of the zero-terminated string as fits the room.
  void InsertString(std::uint32_t position, const char* text);
  // Nothing when the position is not below the length.
  void Delete(std::uint32_t position, std::uint32_t count);

  char* At(std::uint32_t offset) { return data_.get() + offset; }
  const char* At(std::uint32_t offset) const { return data_.get() + offset; }
  std::string_view Text() const { return {data_.get(), length_}; }
  std::uint32_t Length() const { return length_; }
  std::uint32_t Capacity() const { return capacity_; }
  // kMaxLength - length, 0 once the length reaches kMaxLength.
  std::uint16_t Room() const;
  // The count when it fits the room; otherwise ShowTextTooLong and the room.
  std::uint32_t FitOrWarn(std::uint32_t wanted) const;

  // Set by every change of the text except Clear; its users reset it.
  bool IsModified() const { return modified_; }
  void SetModified(bool modified) { modified_ = modified; }

  // The whole text as the record's bytes.
  void Write(OStreamFile& writer) const;

  // Puts count bytes at the position on the clipboard as text.  Throws XError
  // when the clipboard cannot be had or refuses the text.
  void CopyToClipboard(ClipboardHost::Owner window, std::uint32_t position,
                       std::uint32_t count) const;
  // Inserts the clipboard's text, its line ends made CR LF, cut to the room
  // with the too-long notice; the number of bytes inserted.
  std::uint32_t PasteFromClipboard(ClipboardHost::Owner window, std::uint32_t position);
  // Inserts a text read to its end, LF and CR LF made CR LF, cut to the room
  // with the too-long notice; the number of bytes inserted.  A read error
  // throws XError before anything is inserted.
  std::uint32_t InsertStream(std::uint32_t position, std::istream& in);

  void Rot13(std::uint32_t position, std::uint32_t count);
  // Forward (direction >= 0): the next word's start or the length.  Backward:
  // the start of the word before the position.
  std::uint32_t WordStart(int direction, std::uint32_t position) const;

  // Case-insensitive search from start to the end of the text: 1 and the
  // match's position and the pattern's length, or 0.
  int FindString(std::int32_t start, const std::string& pattern, std::uint32_t* position,
                 std::uint32_t* length) const;
  // The same with a compiled pattern; the match's length.
  int FindPattern(std::int32_t start, const Pattern& pattern, std::uint32_t* position,
                  std::uint32_t* length) const;

 private:
  // Opens n bytes at the position (clamped to the length) and returns them
  // for the caller to fill.
  char* MakeGap(std::uint32_t position, std::uint32_t n);
  void Insert(std::uint32_t position, const char* bytes, std::uint32_t n);
  std::uint32_t ClampStart(std::int32_t start) const;

  std::unique_ptr<char[]> data_;
  std::uint32_t length_ = 0;
  std::uint32_t capacity_ = 0;
  bool modified_ = false;
};

// "Sorry!  The text to be inserted is too long ...", with the exclamation icon.
void ShowTextTooLong();
