/*
 * Looks up embedded interface files by request path and expands their zlib data when asked.
 */
#include "assets/asset_table.hpp"

#include <zlib.h>

namespace assets {

std::optional<Asset> AssetTable::find(std::string_view path) const {
  auto cut = path.find_first_of("?#");
  if (cut != std::string_view::npos) path = path.substr(0, cut);
  // For example, "/?v=2" is cut to "/" and then looked up as "/index.html". The lookup is a linear
  // scan of the table.
  if (path.empty() || path == "/") path = kEntryDocument;
  for (const auto& entry : entries_) {
    if (entry.path == path) return entry;
  }
  return std::nullopt;
}

support::Result<std::string> inflate(const Asset& asset) {
  std::string out(asset.size, '\0');
  uLongf length = asset.size;
  int rc = ::uncompress(reinterpret_cast<Bytef*>(out.data()), &length, asset.data,
                        asset.compressed_size);
  // A length other than the recorded size counts as corruption even when zlib reports success.
  if (rc != Z_OK || length != asset.size) {
    return support::Error{"embedded asset " + std::string(asset.path) + " is corrupt"};
  }
  return out;
}

}  // namespace assets
