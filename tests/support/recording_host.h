// A host that records what the engine sends and hands it scripted messages.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <variant>
#include <vector>

#include "runctl/runctl.h"

namespace kavro::test {

using HostItem = std::variant<int32_t, double, std::string>;
using HostFrame = std::vector<HostItem>;

class RecordingHost : public HostPort {
 public:
  // Installs itself as the host port; the previous port comes back on
  // destruction.
  RecordingHost();
  ~RecordingHost() override;

  void PutInt(int32_t v) override { pending_.emplace_back(v); }
  void PutDouble(double v) override { pending_.emplace_back(v); }
  void PutString(std::string_view t) override { pending_.emplace_back(std::string(t)); }
  int Send() override;
  int Recv() override;
  bool Pending() override { return !incoming_.empty(); }
  bool GetInt(int32_t& v) override;
  bool GetDouble(double& v) override;
  bool GetString(char* dest, int cap) override;

  // Messages the engine will receive, in order.
  void Queue(HostFrame f) { incoming_.push_back(std::move(f)); }

  std::vector<HostFrame> sent;     // frames sent, in order
  HostFrame pending_;              // items appended but not sent

 private:
  std::deque<HostFrame> incoming_;
  HostFrame current_;
  std::size_t pos_ = 0;
  HostPort* prev_;
};

// Shows a frame as "[14, 0, 0, 1, 'text']" for test messages.
std::string FrameText(const HostFrame& f);

}  // namespace kavro::test
