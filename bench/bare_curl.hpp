/*
 * Keeps one libcurl easy handle set up once with the request headers, gzip and a body-collecting
 * callback, so each Get reuses its connection and returns only the body's size.
 */
#pragma once
// The bare libcurl loop of the benchmarks: one easy handle, keep-alive, gzip, the gateway's
// request headers.
#include <curl/curl.h>

#include <string>

class BareCurl {
 public:
  BareCurl() {
    easy_ = curl_easy_init();
    headers_ = curl_slist_append(nullptr, "Accept: application/json");
    headers_ = curl_slist_append(headers_, "Authorization: Bearer test-access-token");
    curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headers_);
    curl_easy_setopt(easy_, CURLOPT_ACCEPT_ENCODING, "gzip");
    curl_easy_setopt(easy_, CURLOPT_USERAGENT, "bench");
    curl_easy_setopt(
        easy_, CURLOPT_WRITEFUNCTION, +[](char* p, size_t s, size_t n, void* u) {
          // Appends each chunk to body_, the WRITEDATA target; returning s * n tells libcurl the
          // whole chunk was taken.
          static_cast<std::string*>(u)->append(p, s * n);
          return s * n;
        });
    curl_easy_setopt(easy_, CURLOPT_WRITEDATA, &body_);
  }
  ~BareCurl() {
    curl_slist_free_all(headers_);
    curl_easy_cleanup(easy_);
  }
  std::size_t Get(const std::string& url) {
    // Cleared first, so the size returned counts only this response.
    body_.clear();
    curl_easy_setopt(easy_, CURLOPT_URL, url.c_str());
    curl_easy_perform(easy_);
    return body_.size();
  }

 private:
  CURL* easy_;
  curl_slist* headers_;
  std::string body_;
};
