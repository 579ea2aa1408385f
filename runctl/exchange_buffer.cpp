/*
 * Grows and fills the storage behind messages; the single counter length_ is Put's append point
 * and Get's read point, so SetLength must rewind it before bytes just put can be read.
 */
#include <algorithm>
#include <cstring>

#include "runctl/exchange.h"

namespace kavro {

ExchangeBuffer::ExchangeBuffer()
    : data_(new unsigned char[INITIAL_CAPACITY]()), capacity_(INITIAL_CAPACITY) {}

ExchangeBuffer::~ExchangeBuffer() = default;

void ExchangeBuffer::Reserve(int n) {
  if (n <= 0 || length_ + n <= capacity_) return;
  // With 4090 bytes held, Reserve(10) needs 4100 and allocates 4116.
  const int grown = length_ + n + 16;
  std::unique_ptr<unsigned char[]> bigger(new unsigned char[static_cast<std::size_t>(grown)]());
  // Copies the whole old capacity, since during reading length_ is only a position and unread
  // bytes lie beyond it.
  std::memcpy(bigger.get(), data_.get(), static_cast<std::size_t>(capacity_));
  data_ = std::move(bigger);
  capacity_ = grown;
}

void ExchangeBuffer::Put(const void* bytes, int n, bool reverse) {
  if (n <= 0) return;
  Reserve(n);
  unsigned char* at = data_.get() + length_;
  std::memcpy(at, bytes, static_cast<std::size_t>(n));
  if (reverse) std::reverse(at, at + n);
  length_ += n;
}

bool ExchangeBuffer::Get(void* bytes, int n, bool reverse) {
  if (n < 0 || length_ < 0 || n > capacity_ - length_) return false;
  unsigned char* out = static_cast<unsigned char*>(bytes);
  std::memcpy(out, data_.get() + length_, static_cast<std::size_t>(n));
  if (reverse) std::reverse(out, out + n);
  length_ += n;
  return true;
}

}  // namespace kavro
