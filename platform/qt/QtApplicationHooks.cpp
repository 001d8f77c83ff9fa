// Qt implementations of the platform hooks are added beside this file.
namespace {
[[maybe_unused]] int placeholder;
}
