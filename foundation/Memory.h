#pragma once
// The program's global allocator.  Every operator new and delete of the
// program (the standard library's and Qt's included) goes through it: it
// counts live allocations and turns heap exhaustion into one exception that
// needs no allocation to throw.
#include <cstdint>
#include <new>

// The exception of heap exhaustion.  Its text is a literal, so copying and
// throwing it allocate nothing; it is a std::bad_alloc for code that expects one.
class OutOfMemoryError : public std::bad_alloc {
 public:
  const char* what() const noexcept override { return "Out of memory"; }
};

using NewHandler = void (*)();

// Installs the handler called when the heap cannot satisfy a request (it
// returns after freeing memory, or throws); returns the previous one.  With
// no handler a request that fails throws the prebuilt exception.
NewHandler SetNewHandler(NewHandler handler);

// The default handler: throws a copy of the prebuilt exception.
[[noreturn]] void OutOfMemoryHandler();

// The exception built once at start-up.
const OutOfMemoryError& PrebuiltOutOfMemoryError();

// Allocations made through the global allocator minus non-null pointers
// released through it.
std::int32_t LiveAllocationCount();

// Referenced through a link option of the foundation library, so that the
// allocator's object file is part of every program that links it.
extern "C" int vorel_global_allocator;
