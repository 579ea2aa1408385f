// The program start: command line, modes, the return point of a fatal
// message, the closing exchange with the host and the exit status.
#include "runctl/program.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "runctl/runctl.h"
#include "storage/storage.h"

namespace kavro {

ProgramState PROGRAM;

namespace {

void reset_program() { PROGRAM = ProgramState{}; }

// Equal without regard to case (ASCII letters).
bool same_option(const char* arg, const char* option) {
  if (arg == nullptr) return false;
  for (; *arg != '\0' && *option != '\0'; ++arg, ++option)
    if (std::tolower(static_cast<unsigned char>(*arg)) !=
        std::tolower(static_cast<unsigned char>(*option)))
      return false;
  return *arg == '\0' && *option == '\0';
}

std::string current_locale() {
  const char* name = std::setlocale(LC_ALL, nullptr);
  return name != nullptr ? name : "";
}

// Selects the locale for every category but the numeric one, which stays
// "C": case files, snapshots and output files keep their decimal point
// whatever the locale. False when the locale cannot be set.
bool select_locale(const char* name) {
  if (std::setlocale(LC_ALL, name) == nullptr) return false;
  std::setlocale(LC_NUMERIC, "C");
  return true;
}

std::string program_name() { return PROGRAM.ProgramName; }

std::string host_and_port() {
  char text[HOSTNAME_MAX + 16];
  std::snprintf(text, sizeof text, "%s:%hu", PROGRAM.HostName,
                static_cast<unsigned short>(PROGRAM.HostPort));
  return text;
}

// Builds the message catalogue for the run and takes it down at the end.
class CatalogLife {
 public:
  CatalogLife() : catalog_(std::make_unique<MessageCatalog>(CATALOG_TABLE())) {
    theCatalog = catalog_.get();
  }
  ~CatalogLife() {
    if (theCatalog == catalog_.get()) theCatalog = nullptr;
  }
  CatalogLife(const CatalogLife&) = delete;
  CatalogLife& operator=(const CatalogLife&) = delete;

 private:
  std::unique_ptr<MessageCatalog> catalog_;
};

}  // namespace

KAVRO_RESET_HOOK(reset_program);

int32_t PORT_NUMBER(const char* text) {
  if (text == nullptr) return 0;
  const char* p = text;
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  int64_t v = 0;
  for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
    v = v * 10 + (*p - '0');
    if (v > int64_t{INT32_MAX} + 1) v = int64_t{INT32_MAX} + 1;
  }
  if (negative) v = -v;
  if (v > INT32_MAX) v = INT32_MAX;
  return static_cast<int32_t>(v);
}

void READ_COMMAND_LINE(int argc, char** argv) {
  PROGRAM = ProgramState{};
  if (argc > 0 && argv[0] != nullptr) PROGRAM.ProgramName = argv[0];
  int pos = 1;
  // The options come in this order, each at most once; an option taken moves
  // on to the next argument.
  const auto take = [&](const char* option) {
    if (pos >= argc || !same_option(argv[pos], option)) return false;
    ++pos;
    return true;
  };
  if (take("-v4")) PROGRAM.ProtocolV4 = true;
  if (take("-v3")) PROGRAM.ProtocolV4 = false;
  if (take("-v2")) PROGRAM.ProtocolV4 = false;
  if (take("-startup:alone")) PROGRAM.StandaloneMode = true;
  if (argc - pos >= 2 && argv[pos] != nullptr) {
    const int32_t port = PORT_NUMBER(argv[pos + 1]);
    if (port != 0) {
      const std::size_t n = std::strlen(argv[pos]);
      PROGRAM.HostNameTooLong = n > static_cast<std::size_t>(HOSTNAME_MAX);
      std::memcpy(PROGRAM.HostName, argv[pos], std::min<std::size_t>(n, HOSTNAME_MAX));
      PROGRAM.HostPort = port & 0xFFFF;
      PROGRAM.ConnectMode = true;
    }
  }
}

void SetLocaleArg(int argc, char** argv) {
  CONSOLE_TEXT("Current locale = " + current_locale() + "\n");
  const char* requested = nullptr;
  for (int i = 1; i < argc && requested == nullptr; ++i)
    if (argv[i] != nullptr && std::strncmp(argv[i], "locale=", 7) == 0) requested = argv[i] + 7;
  if (requested == nullptr || *requested == '\0') return;
  CONSOLE_TEXT(std::string("Requested locale = ") + requested + "\n");
  if (std::strlen(requested) > static_cast<std::size_t>(LOCALE_MAX) ||
      !select_locale(requested)) {
    ERROR_TEXT("Warning: Unable to change the locale.\n");
    return;
  }
  CONSOLE_TEXT("Current locale = " + current_locale() + "\n");
}

int RunStandalone(int, char**) {
  CatalogLife catalog;
  try {
    ENGINE_MAIN(PROGRAM.ProtocolV4, false, PROGRAM.HostName, PROGRAM.HostPort);
  } catch (const EngineExit&) {
    // An abnormal termination stand-alone has released the storage already
    // and ends the program with status 0.
  }
  return 0;
}

int RunConnected(int argc, char** argv) {
  SetLocaleArg(argc, argv);
  CatalogLife catalog;
  auto exchange = std::make_unique<Exchange>();
  theExchange = exchange.get();
  // A host name that does not fit is refused rather than cut: a cut name
  // would reach another host.
  const bool connected =
      !PROGRAM.HostNameTooLong &&
      exchange->Connect(PROGRAM.HostName, static_cast<uint16_t>(PROGRAM.HostPort));
  if (!connected) {
    const int err = errno;
    ERROR_TEXT(program_name() + ": " +
               (PROGRAM.HostNameTooLong ? std::string("host name longer than 127 characters")
                                        : std::string(std::strerror(err))) +
               "\n");
    ERROR_TEXT("Failed to connect to " + host_and_port() + "\n");
    exchange.reset();
    theExchange = nullptr;
    return 1;
  }

  HOST_PORT = exchange.get();
  int status = 0;
  try {
    ENGINE_MAIN(PROGRAM.ProtocolV4, true, PROGRAM.HostName, PROGRAM.HostPort);
  } catch (const EngineExit& e) {
    status = e.status;
  }
  CONSOLE_FLUSH();
  if (theExchange != nullptr) HOST_FAREWELL();
  exchange.reset();  // closes the socket; HOST_PORT and theExchange become null
  return status;
}

int PROGRAM_MAIN(int argc, char** argv) {
  READ_COMMAND_LINE(argc, argv);
  RAISE_FILE_LIMIT();  // a run may keep up to 999 output files open
  int status = 0;
  if (PROGRAM.ConnectMode && PROGRAM.ProtocolV4) {
    status = RunConnected(argc, argv);
  } else if (PROGRAM.ConnectMode) {
    CONSOLE_TEXT(program_name() + " exiting. Incompatible KAVRO library. ");
  } else if (PROGRAM.StandaloneMode) {
    status = RunStandalone(argc, argv);
  }
  // Output files that an abnormal termination left open are closed here.
  UNIT_CLOSE_ALL();
  if (PROGRAM.ProtocolV4)
    CONSOLE_TEXT(program_name() + " exiting.  Status code = " + std::to_string(status) + "\n");
  CONSOLE_FLUSH();
  return status;
}

}  // namespace kavro
