/*
 * Provides the table of libcurl functions, built and initialised once per process. With
 * OVMCP_CURL_DLOPEN, libcurl.so.4 is opened at run time and each function is resolved by name.
 * Otherwise the table points at the linked functions. Load caches the outcome in a function-local
 * static, so a failure is stored as text and returned on every later call.
 */
#include "platform/http/curl_api.hpp"

#include <mutex>
#include <string>

#ifdef OVMCP_CURL_DLOPEN
#include <dlfcn.h>
#endif

namespace ovmcp::http::curl {
namespace {

// The function table plus the reason it is unusable; an empty `error` means the table can be used.
struct Loaded {
  Api api{};
  std::string error;
};

#ifdef OVMCP_CURL_DLOPEN
// On failure, leaves `slot` unchanged and sets `error` to name the missing symbol.
template <typename F>
bool bind(void* lib, F& slot, const char* name, std::string& error) {
  void* sym = dlsym(lib, name);
  if (sym == nullptr) {
    error = std::string("libcurl lacks ") + name;
    return false;
  }
  slot = reinterpret_cast<F>(sym);
  return true;
}

void load(Loaded& l) {
  // RTLD_NOW resolves the library's own dependencies here rather than at a later call. RTLD_LOCAL
  // keeps its symbols out of the global namespace.
  void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
  if (lib == nullptr) {
    const char* why = dlerror();
    // dlerror can return null, hence the fallback text.
    l.error = std::string("cannot load libcurl: ") + (why != nullptr ? why : "unknown error");
    return;
  }
  Api& a = l.api;
  std::string& e = l.error;
  // The && chain stops at the first missing symbol, so `error` names exactly that one and the rest
  // stay null.
  const bool ok =
      bind(lib, a.global_init, "curl_global_init", e) && bind(lib, a.share_init, "curl_share_init", e) &&
      bind(lib, a.share_setopt, "curl_share_setopt", e) && bind(lib, a.easy_init, "curl_easy_init", e) &&
      bind(lib, a.easy_reset, "curl_easy_reset", e) && bind(lib, a.easy_setopt, "curl_easy_setopt", e) &&
      bind(lib, a.easy_getinfo, "curl_easy_getinfo", e) && bind(lib, a.easy_pause, "curl_easy_pause", e) &&
      bind(lib, a.easy_strerror, "curl_easy_strerror", e) && bind(lib, a.easy_cleanup, "curl_easy_cleanup", e) &&
      bind(lib, a.multi_init, "curl_multi_init", e) && bind(lib, a.multi_add_handle, "curl_multi_add_handle", e) &&
      bind(lib, a.multi_remove_handle, "curl_multi_remove_handle", e) &&
      bind(lib, a.multi_perform, "curl_multi_perform", e) && bind(lib, a.multi_poll, "curl_multi_poll", e) &&
      bind(lib, a.multi_info_read, "curl_multi_info_read", e) &&
      bind(lib, a.multi_strerror, "curl_multi_strerror", e) && bind(lib, a.multi_cleanup, "curl_multi_cleanup", e) &&
      bind(lib, a.slist_append, "curl_slist_append", e) && bind(lib, a.slist_free_all, "curl_slist_free_all", e);
  if (!ok) return;  // the library stays loaded; nothing else uses it
  // curl_global_init runs only once every function is bound.
  if (a.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) e = "libcurl failed to initialise";
}
#else
void load(Loaded& l) {
  // Positional aggregate initialisation: the order must match the field order of Api.
  l.api = Api{curl_global_init,         curl_share_init,    curl_share_setopt, curl_easy_init,
              curl_easy_reset,          curl_easy_setopt,   curl_easy_getinfo, curl_easy_pause,
              curl_easy_strerror,       curl_easy_cleanup,  curl_multi_init,   curl_multi_add_handle,
              curl_multi_remove_handle, curl_multi_perform, curl_multi_poll,   curl_multi_info_read,
              curl_multi_strerror,      curl_multi_cleanup, curl_slist_append, curl_slist_free_all};
  if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) l.error = "libcurl failed to initialise";
}
#endif

}  // namespace

Result<const Api*> Load() {
  // The static is initialised once even if several threads call Load at the same time for the
  // first time.
  static Loaded* loaded = [] {
    auto* l = new Loaded;  // never freed: transfers may run until the process exits
    load(*l);
    return l;
  }();
  // A failure is permanent; later calls return the same error without trying to load again.
  if (!loaded->error.empty()) return Fail(loaded->error);
  return &loaded->api;
}

}  // namespace ovmcp::http::curl
