#pragma once
// BigArray<T>: an array sized once, in one allocation that may exceed 64 KB,
// into which whole record files are loaded.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

// The allocation failure of a BigArray: an out-of-memory exception (not an
// XError) whose text names the element size and the count.  The text lives in
// the object, so throwing it allocates nothing.
class BigArrayAllocError : public std::bad_alloc {
 public:
  BigArrayAllocError(std::size_t elementSize, std::uint32_t count);
  const char* what() const noexcept override { return text_; }

 private:
  char text_[64];
};

template <class T>
class BigArray {
 public:
  // Elements are value-initialised; a count of 0 allocates nothing.
  explicit BigArray(std::uint32_t count) : count_(count) {
    if (count == 0) return;
    data_.reset(new (std::nothrow) T[count]());
    if (!data_) throw BigArrayAllocError(sizeof(T), count);
  }
  BigArray(const BigArray&) = delete;
  BigArray& operator=(const BigArray&) = delete;

  T& operator[](std::int32_t i) { return data_[static_cast<std::size_t>(i)]; }
  const T& operator[](std::int32_t i) const { return data_[static_cast<std::size_t>(i)]; }

  T* Data() { return data_.get(); }
  const T* Data() const { return data_.get(); }
  std::uint32_t Count() const { return count_; }
  std::size_t Bytes() const { return std::size_t{count_} * sizeof(T); }

 private:
  std::unique_ptr<T[]> data_;
  std::uint32_t count_;
};
