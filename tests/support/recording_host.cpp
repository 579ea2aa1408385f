#include "recording_host.h"

#include <cstring>
#include <sstream>

namespace kavro::test {

RecordingHost::RecordingHost() : prev_(HOST_PORT) { HOST_PORT = this; }
RecordingHost::~RecordingHost() { HOST_PORT = prev_; }

int RecordingHost::Send() {
  sent.push_back(pending_);
  pending_.clear();
  return 1;
}

int RecordingHost::Recv() {
  if (incoming_.empty()) return 0;
  current_ = std::move(incoming_.front());
  incoming_.pop_front();
  pos_ = 0;
  return 4 + static_cast<int>(current_.size()) * 4;
}

bool RecordingHost::GetInt(int32_t& v) {
  if (pos_ >= current_.size() || !std::holds_alternative<int32_t>(current_[pos_])) return false;
  v = std::get<int32_t>(current_[pos_++]);
  return true;
}

bool RecordingHost::GetDouble(double& v) {
  if (pos_ >= current_.size() || !std::holds_alternative<double>(current_[pos_])) return false;
  v = std::get<double>(current_[pos_++]);
  return true;
}

bool RecordingHost::GetString(char* dest, int cap) {
  if (pos_ >= current_.size() || !std::holds_alternative<std::string>(current_[pos_]))
    return false;
  const std::string& s = std::get<std::string>(current_[pos_++]);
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
