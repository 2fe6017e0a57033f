/*
 * Reads and writes the window's remembered settings as text and number values in per-user registry
 * subkeys. Each function opens its own Key for the length of one call, so no state is shared
 * between calls. Reading never creates a key, and a missing key or value comes back as an empty
 * string, false or nothing. The remember functions create their key when needed and do nothing if
 * it cannot be opened.
 */
#include "win32/registry_settings.h"

#include "platform/windows_text.h"

namespace zandrop::win32 {

namespace {

// An open registry key, closed when it goes.
class Key {
 public:
  // Opens HKEY_CURRENT_USER\<kSettingsKey>\<name>, made when create is set.
  Key(const wchar_t* name, bool create) {
    const std::wstring path = std::wstring(kSettingsKey) + L"\\" + name;
    // Creating also makes any missing parent keys; reading asks only for KEY_READ and leaves the
    // registry as it was.
    const LSTATUS status = create
                               ? RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0,
                                                 KEY_READ | KEY_WRITE, nullptr, &key_, nullptr)
                               : RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key_);
    if (status != ERROR_SUCCESS) key_ = nullptr;
  }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  ~Key() {
    if (key_ != nullptr) RegCloseKey(key_);
  }
  explicit operator bool() const noexcept { return key_ != nullptr; }

  std::wstring text(const wchar_t* value) const {
    DWORD bytes = 0;
    // With no buffer, this call only reports the size in bytes, terminating null included; a
    // missing value or one of another type gives an empty string.
    if (RegGetValueW(key_, nullptr, value, RRF_RT_REG_SZ, nullptr, nullptr, &bytes) !=
        ERROR_SUCCESS)
      return {};
    std::wstring text(bytes / sizeof(wchar_t), L'\0');
    if (RegGetValueW(key_, nullptr, value, RRF_RT_REG_SZ, nullptr, text.data(), &bytes) !=
        ERROR_SUCCESS)
      return {};
    // Drops the terminating null that the size counted: a stored abc takes 8 bytes, so there is
    // room for at least 4 characters and 3 are kept.
    text.resize(wcsnlen(text.c_str(), text.size()));
    return text;
  }
  void setText(const wchar_t* value, const std::wstring& text) const {
    // REG_SZ data is sized in bytes and has to count the terminating null, hence the + 1.
    RegSetValueExW(key_, value, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  }
  std::optional<DWORD> number(const wchar_t* value) const {
    DWORD number = 0;
    DWORD bytes = sizeof number;
    if (RegGetValueW(key_, nullptr, value, RRF_RT_REG_DWORD, nullptr, &number, &bytes) !=
        ERROR_SUCCESS)
      return std::nullopt;
    return number;
  }
  void setNumber(const wchar_t* value, DWORD number) const {
    RegSetValueExW(key_, value, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                   sizeof number);
  }

 private:
  HKEY key_ = nullptr;
};

const wchar_t* valueName(RememberedFolder which) {
  return which == RememberedFolder::Output ? L"output" : L"archive";
}

}  // namespace

std::string rememberedFolder(RememberedFolder which) {
  const Key folders(L"folders", false);
  return folders ? platform::utf8FromWide(folders.text(valueName(which))) : std::string();
}

void rememberFolder(RememberedFolder which, const std::string& folder) {
  if (const Key folders(L"folders", true); folders)
    folders.setText(valueName(which), platform::wideFromUtf8(folder));
}

bool rememberedUnpack() {
  const Key options(L"options", false);
  return options && options.number(L"unpack").value_or(0) != 0;
}

void rememberUnpack(bool unpack) {
  if (const Key options(L"options", true); options) options.setNumber(L"unpack", unpack ? 1 : 0);
}

std::optional<WindowPlace> rememberedWindowPlace() {
  const Key window(L"window", false);
  if (!window) return std::nullopt;
  const auto left = window.number(L"left");
  const auto top = window.number(L"top");
  const auto width = window.number(L"width");
  const auto height = window.number(L"height");
  // All four numbers must be there and the size nonzero, while a missing maximized counts as
  // false.
  if (!left || !top || !width || !height || *width == 0 || *height == 0) return std::nullopt;
  // Places left of or above the main monitor are negative.
  const auto coordinate = [](DWORD stored) { return static_cast<LONG>(static_cast<int>(stored)); };
  // A left of -1200 is stored as 4294966096 and turns back into -1200 here; with a width of 800
  // the right edge is -400.
  const RECT normal{coordinate(*left), coordinate(*top), coordinate(*left) + coordinate(*width),
                    coordinate(*top) + coordinate(*height)};
  return WindowPlace{normal, window.number(L"maximized").value_or(0) != 0};
}

void rememberWindowPlace(const WindowPlace& place) {
  const Key window(L"window", true);
  if (!window) return;
  window.setNumber(L"left", static_cast<DWORD>(place.normal.left));
  window.setNumber(L"top", static_cast<DWORD>(place.normal.top));
  window.setNumber(L"width", static_cast<DWORD>(place.normal.right - place.normal.left));
  window.setNumber(L"height", static_cast<DWORD>(place.normal.bottom - place.normal.top));
  window.setNumber(L"maximized", place.maximized ? 1 : 0);
}

}  // namespace zandrop::win32
