/*
 * Stands in for the host by keeping both directions of traffic in memory. The Put calls append to
 * one pending frame, which Send moves to the sent list. Receive makes the oldest queued frame
 * current, and the Get calls then read it item by item through a shared position.
 */
#include "recording_host.h"

#include <cstring>
#include <sstream>

namespace kavro::test {

namespace {
int item_bytes(const HostItem& item) {
  if (std::holds_alternative<int32_t>(item)) return 4;
  if (std::holds_alternative<double>(item)) return 8;
  // The extra byte counts a terminator, so the frame {14, 'text'} takes 4 + 4 + 5 = 13 bytes with
  // its length word.
  return static_cast<int>(std::get<std::string>(item).size()) + 1;
}
}  // namespace

int FrameBytes(const HostFrame& f) {
  int n = 4;
  for (const HostItem& item : f) n += item_bytes(item);
  return n;
}

// The saved port makes hosts nest like a stack, so they must be destroyed in reverse order of
// construction.
RecordingHost::RecordingHost() : prev_(HOST_PORT) { HOST_PORT = this; }
RecordingHost::~RecordingHost() { HOST_PORT = prev_; }

RecordingHost& RecordingHost::PutInt(int32_t v) {
  pending_.emplace_back(v);
  return *this;
}

RecordingHost& RecordingHost::PutDouble(double v) {
  pending_.emplace_back(v);
  return *this;
}

RecordingHost& RecordingHost::PutString(std::string_view t) {
  // Text ends at its first NUL, so bytes behind it are neither recorded nor counted.
  const std::size_t z = t.find('\0');
  pending_.emplace_back(std::string(z == std::string_view::npos ? t : t.substr(0, z)));
  return *this;
}

int RecordingHost::Send() {
  const int n = FrameBytes(pending_);
  sent.push_back(std::move(pending_));
  pending_.clear();
  return n;
}

bool RecordingHost::Receive(bool blocking) {
  // Whatever was unread in the current message is dropped first, even when this call then fails.
  current_.clear();
  pos_ = 0;
  if (dead_) return false;
  if (incoming_.empty()) {
    if (blocking) dead_ = true;
    return false;
  }
  current_ = std::move(incoming_.front());
  incoming_.pop_front();
  return true;
}

int RecordingHost::Pending() {
  if (dead_) return -1;
  return incoming_.empty() ? 0 : FrameBytes(incoming_.front());
}

int RecordingHost::Remaining() const {
  int n = 0;
  for (std::size_t i = pos_; i < current_.size(); ++i) n += item_bytes(current_[i]);
  return n;
}

bool RecordingHost::GetInt(int32_t& v) {
  v = 0;
  // A failed get leaves the position alone, so the item can still be read as its own type.
  if (pos_ >= current_.size() || !std::holds_alternative<int32_t>(current_[pos_])) return false;
  v = std::get<int32_t>(current_[pos_++]);
  return true;
}

bool RecordingHost::GetDouble(double& v) {
  v = 0.0;
  if (pos_ >= current_.size() || !std::holds_alternative<double>(current_[pos_])) return false;
  v = std::get<double>(current_[pos_++]);
  return true;
}

bool RecordingHost::GetString(char* dest, int cap) {
  if (cap >= 1) dest[0] = '\0';
  if (pos_ >= current_.size() || !std::holds_alternative<std::string>(current_[pos_]))
    return false;
  const std::string& s = std::get<std::string>(current_[pos_++]);
  // Without room even for a terminator the item is still consumed and dest stays untouched.
  if (cap <= 0) return true;
  std::size_t n = std::min<std::size_t>(s.size(), static_cast<std::size_t>(cap - 1));
  std::memcpy(dest, s.data(), n);
  dest[n] = '\0';
  return true;
}

std::string FrameText(const HostFrame& f) {
  std::ostringstream os;
  os << "[";
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (i) os << ", ";
    if (auto p = std::get_if<int32_t>(&f[i])) os << *p;
    else if (auto d = std::get_if<double>(&f[i])) os << *d;
    else os << "'" << std::get<std::string>(f[i]) << "'";
  }
  os << "]";
  return os.str();
}

}  // namespace kavro::test
