#pragma once
// Record files: headerless files of fixed-size binary records.  Record i
// occupies bytes i * size ... (i + 1) * size - 1; a partial record at the end
// is never read.  FileArrayBase moves raw record bytes; FileArray<T> turns
// them into records through the record type's RecordTraits, field by field.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace durable {
class IoResult;
}

class FileArrayBase {
 public:
  static constexpr std::int32_t kUnknownPosition = 0x7FFFFFFF;

  // Opens (creating when missing) the file.
  FileArrayBase(std::uint16_t recordSize, const std::string& name);
  FileArrayBase(const FileArrayBase&) = delete;
  FileArrayBase& operator=(const FileArrayBase&) = delete;
  virtual ~FileArrayBase();

  // Closes any open file and opens this one read-write, created (mode 0600)
  // when missing.  The error number of the attempt is kept for the texts.
  bool Open(const std::string& name);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  // The open file was renamed: texts and later opens use the new name.
  void Renamed(const std::string& name) { name_ = name; }

  // Whole records in the file (0 when the length cannot be had).
  std::int32_t GetCount() const;
  // Truncates or extends the file to n records.
  void SetCount(std::int32_t n);

  // Reads report failure by their result and never throw.  A bulk read
  // either fills its whole buffer or fails.
  bool Read(std::int32_t i, void* rec);
  bool ReadN(std::int32_t i, void* buf, std::uint16_t n);
  bool ReadRange(std::int32_t first, std::int32_t last, void* buf);
  bool ReadAll(std::int32_t first, void* buf);

  // Writes raise WriteFailed.
  void Write(std::int32_t i, const void* rec);
  void WriteN(std::int32_t i, const void* buf, std::uint16_t n);
  // Writes n records at i and cuts the file after them.
  void WriteTail(std::int32_t i, const void* buf, std::int32_t n);
  // Moves the records from i on up by one (from the end backwards, in chunks
  // below 32 KB) and writes rec at i.  A move that cannot read its records
  // stops with the write failure before writing anything of them.
  void Insert(std::int32_t i, const void* rec);

  // A variable-length block stored after the records: bytes from record i to
  // the end (at most 32767, 0 when that fails), read at the current position.
  std::int16_t SeekTail(std::int32_t i);
  bool ReadBytes(void* buf, std::uint16_t n);
  void WriteBytesTail(std::int32_t i, const void* buf, std::uint16_t bytes);

  // Forces what was written to the disk; false when that fails.
  bool Sync();
  // Has the disk start on what was written, without waiting (a hint before a
  // later Sync; large writes give it by themselves).
  void StartWriteback();

  // "Unable to write database file %s (%s)." with the file name and the text
  // of the last error (of the open attempt when the file is not open).
  [[noreturn]] void WriteFailed();
  // The same for a read that must not fail: "Unable to read database file
  // %s (%s).".
  [[noreturn]] void ReadFailed();

  const std::string& GetFileName() const { return name_; }
  std::uint16_t RecordSize() const { return recordSize_; }
  std::int32_t CachedPosition() const { return cachedPosition_; }

 private:
  bool ReadAt(std::int64_t offset, void* buf, std::size_t bytes);
  bool WriteAt(std::int64_t offset, const void* buf, std::size_t bytes);
  bool CutAt(std::int64_t length);
  // Keeps the errno of a failed step for the texts; the step's success.
  bool Check(durable::IoResult result);
  std::int64_t Offset(std::int32_t i) const { return std::int64_t{i} * recordSize_; }
  std::string ErrorText() const;

  int fd_ = -1;
  std::uint16_t recordSize_;
  std::int32_t cachedPosition_ = kUnknownPosition;
  std::uint16_t moveChunk_;
  std::string name_;
  int openError_ = 0;  // errno of the last open attempt
  int lastError_ = 0;  // errno of the last failed transfer
  std::int64_t bytePosition_ = 0;  // where ReadBytes reads
  std::size_t unstartedBytes_ = 0;  // written since the disk was last asked to start
};

// How a record type reaches its file; each record type specialises it:
//   static constexpr std::uint16_t kSize;                 bytes in the file
//   static void Encode(const T&, std::uint8_t* out);       little-endian, field by field
//   static void Decode(const std::uint8_t* in, T& rec);
//   static int Compare(const T&, const T&);                -1, 0 or +1
template <class T>
struct RecordTraits;

// The name file of the group database is a file of single bytes.
template <>
struct RecordTraits<char> {
  static constexpr std::uint16_t kSize = 1;
  static void Encode(const char& c, std::uint8_t* out) { *out = static_cast<std::uint8_t>(c); }
  static void Decode(const std::uint8_t* in, char& c) { c = static_cast<char>(*in); }
  static int Compare(const char& a, const char& b) {
    auto x = static_cast<unsigned char>(a), y = static_cast<unsigned char>(b);
    return x < y ? -1 : x > y ? 1 : 0;
  }
};

template <class T>
class FileArray : public FileArrayBase {
 public:
  using Traits = RecordTraits<T>;
  static constexpr std::uint16_t kSize = Traits::kSize;

  explicit FileArray(const std::string& name) : FileArrayBase(kSize, name) {}

  // The order of the record type, used by binary searches over sorted files.
  virtual int Compare(const T& a, const T& b) const { return Traits::Compare(a, b); }

  bool Read(std::int32_t i, T& rec) {
    std::uint8_t bytes[kSize];
    if (!FileArrayBase::Read(i, bytes)) return false;
    Traits::Decode(bytes, rec);
    return true;
  }
  void Write(std::int32_t i, const T& rec) {
    std::uint8_t bytes[kSize];
    Traits::Encode(rec, bytes);
    FileArrayBase::Write(i, bytes);
  }
  bool ReadN(std::int32_t i, T* recs, std::uint16_t n) {
    std::vector<std::uint8_t> bytes(std::size_t{n} * kSize);
    if (!FileArrayBase::ReadN(i, bytes.data(), n)) return false;
    DecodeAll(bytes, recs, n);
    return true;
  }
  void WriteN(std::int32_t i, const T* recs, std::uint16_t n) {
    FileArrayBase::WriteN(i, EncodeAll(recs, n).data(), n);
  }
  bool ReadRange(std::int32_t first, std::int32_t last, T* recs) {
    if (last < first) return false;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(last - first) * kSize);
    if (!FileArrayBase::ReadRange(first, last, bytes.data())) return false;
    DecodeAll(bytes, recs, static_cast<std::size_t>(last - first));
    return true;
  }
  bool ReadAll(std::int32_t first, T* recs) { return ReadRange(first, GetCount(), recs); }
  void WriteTail(std::int32_t i, const T* recs, std::int32_t n) {
    FileArrayBase::WriteTail(i, EncodeAll(recs, static_cast<std::size_t>(n < 0 ? 0 : n)).data(),
                             n);
  }
  void Insert(std::int32_t i, const T& rec) {
    std::uint8_t bytes[kSize];
    Traits::Encode(rec, bytes);
    FileArrayBase::Insert(i, bytes);
  }

 private:
  static void DecodeAll(const std::vector<std::uint8_t>& bytes, T* recs, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k) Traits::Decode(bytes.data() + k * kSize, recs[k]);
  }
  static std::vector<std::uint8_t> EncodeAll(const T* recs, std::size_t n) {
    std::vector<std::uint8_t> bytes(n * kSize);
    for (std::size_t k = 0; k < n; ++k) Traits::Encode(recs[k], bytes.data() + k * kSize);
    return bytes;
  }
};
