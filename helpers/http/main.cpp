// orvane-http: the program's HTTP client, in a process of its own. It makes
// one GET with libcurl and writes the outcome to standard output:
//
//   <status> <HTTP code>\n      status: ok, failed, too-large, no-session
//   <error text>\n              one line, empty on success
//   <body>                      the reply's body (ok only)
//
// The program starts it for each transfer (platform::HttpGet), so libcurl,
// its TLS library and their memory are loaded only while a transfer runs
// and never in the program itself.
//
//   orvane-http [--connect-ms N] [--total-ms N] [--max-bytes N]
//               [--user-agent TEXT] [--header "Name: value"]... URL

#include <curl/curl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Options {
  long connectMs = 5000;
  long totalMs = 10000;
  curl_off_t maxBytes = 64 * 1024;
  std::string userAgent;
  std::vector<std::string> headers;
  std::string url;
};

struct Transfer {
  curl_off_t maxBytes;
  std::string body;
  bool tooLarge = false;
};

size_t OnData(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t bytes = size * count;
  if (curl_off_t(t->body.size() + bytes) > t->maxBytes) {
    t->tooLarge = true;
    return 0;  // makes curl stop with a write error
  }
  t->body.append(data, bytes);
  return bytes;
}

bool Number(const char* text, long long& value) {
  char* end = nullptr;
  value = std::strtoll(text, &end, 10);
  return end != text && *end == '\0' && value >= 0;
}

bool Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const bool more = i + 1 < argc;
    long long n = 0;
    if (std::strcmp(argv[i], "--connect-ms") == 0 && more && Number(argv[i + 1], n)) {
      o.connectMs = long(n);
      ++i;
    } else if (std::strcmp(argv[i], "--total-ms") == 0 && more && Number(argv[i + 1], n)) {
      o.totalMs = long(n);
      ++i;
    } else if (std::strcmp(argv[i], "--max-bytes") == 0 && more && Number(argv[i + 1], n)) {
      o.maxBytes = curl_off_t(n);
      ++i;
    } else if (std::strcmp(argv[i], "--user-agent") == 0 && more) {
      o.userAgent = argv[++i];
    } else if (std::strcmp(argv[i], "--header") == 0 && more) {
      o.headers.push_back(argv[++i]);
    } else if (argv[i][0] != '-' && o.url.empty()) {
      o.url = argv[i];
    } else {
      return false;
    }
  }
  return !o.url.empty();
}

// The error text on one line: the program reads the second line as the
// whole of it.
std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

int Answer(const char* status, long code, const std::string& error, const std::string& body = {}) {
  std::printf("%s %ld\n%s\n", status, code, OneLine(error).c_str());
  if (!body.empty()) std::fwrite(body.data(), 1, body.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!Parse(argc, argv, o)) {
    std::fprintf(stderr, "usage: %s [--connect-ms N] [--total-ms N] [--max-bytes N] [--user-agent TEXT] "
                 "[--header TEXT]... URL\n", argv[0]);
    return 2;
  }
  if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return Answer("no-session", 0, "libcurl could not start");
  CURL* curl = curl_easy_init();
  if (curl == nullptr) return Answer("no-session", 0, "libcurl could not start");
  Transfer transfer{o.maxBytes, {}, false};
  curl_slist* headers = nullptr;
  for (const std::string& h : o.headers) headers = curl_slist_append(headers, h.c_str());

  char errorText[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl, CURLOPT_URL, o.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, o.connectMs);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, o.totalMs);
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, o.maxBytes);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnData);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  if (!o.userAgent.empty()) curl_easy_setopt(curl, CURLOPT_USERAGENT, o.userAgent.c_str());
  if (headers != nullptr) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

  const CURLcode code = curl_easy_perform(curl);
  long httpCode = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &httpCode);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);

  if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
    return Answer("too-large", httpCode, "reply larger than " + std::to_string(o.maxBytes) + " bytes");
  }
  if (code != CURLE_OK) {
    return Answer("failed", httpCode, errorText[0] != '\0' ? errorText : curl_easy_strerror(code));
  }
  // curl succeeds on any status; an error page is no answer.
  if (httpCode < 200 || httpCode > 299) return Answer("failed", httpCode, "HTTP status " + std::to_string(httpCode));
  return Answer("ok", httpCode, "", transfer.body);
}
