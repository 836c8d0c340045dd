#pragma once
// The libcurl functions the transport uses, reached through one table. On Linux the library is
// loaded on first use: with its TLS and protocol libraries it costs several milliseconds of
// dynamic linking, which a server should not pay before it has answered its first messages.
// Elsewhere the table points at the statically or dynamically linked library.
#ifndef CURL_DISABLE_TYPECHECK
#define CURL_DISABLE_TYPECHECK  // calls go through the table, not the type-checking macros
#endif
#include <curl/curl.h>

#include "platform/text/error.hpp"

namespace ovmcp::http::curl {

struct Api {
  CURLcode (*global_init)(long);
  CURLSH* (*share_init)();
  CURLSHcode (*share_setopt)(CURLSH*, CURLSHoption, ...);
  CURL* (*easy_init)();
  void (*easy_reset)(CURL*);
  CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
  CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...);
  CURLcode (*easy_pause)(CURL*, int);
  const char* (*easy_strerror)(CURLcode);
  void (*easy_cleanup)(CURL*);
  CURLM* (*multi_init)();
  CURLMcode (*multi_add_handle)(CURLM*, CURL*);
  CURLMcode (*multi_remove_handle)(CURLM*, CURL*);
  CURLMcode (*multi_perform)(CURLM*, int*);
  CURLMcode (*multi_poll)(CURLM*, struct curl_waitfd*, unsigned int, int, int*);
  CURLMsg* (*multi_info_read)(CURLM*, int*);
  const char* (*multi_strerror)(CURLMcode);
  CURLMcode (*multi_cleanup)(CURLM*);
  curl_slist* (*slist_append)(curl_slist*, const char*);
  void (*slist_free_all)(curl_slist*);
};

// The table, loading and initialising libcurl once. Fails when libcurl cannot be loaded.
Result<const Api*> Load();

}  // namespace ovmcp::http::curl
