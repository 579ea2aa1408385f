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

// Bytes a frame takes on the wire, its length word included.
int FrameBytes(const HostFrame& f);

class RecordingHost : public HostLink {
 public:
  // Installs itself as the host port; the previous port comes back on
  // destruction.
  RecordingHost();
  ~RecordingHost() override;

  RecordingHost& PutInt(int32_t v) override;
  RecordingHost& PutDouble(double v) override;
  RecordingHost& PutString(std::string_view t) override;
  int Send() override;
  // Takes the next queued message. A blocking receive with nothing queued
  // stands for the host closing the link: the port is dead from then on.
  bool Receive(bool blocking) override;
  int Pending() override;
  bool Dead() const override { return dead_; }
  int Remaining() const override;
  // Items are typed: a get of another type than the next item fails.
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
  bool dead_ = false;
  HostLink* prev_;
};

// Shows a frame as "[14, 0, 0, 1, 'text']" for test messages.
std::string FrameText(const HostFrame& f);

}  // namespace kavro::test
