#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "support/result.hpp"

namespace assets {

// One file of the interface's production build, compressed with zlib at build time.
struct Asset {
  std::string_view path;  // "/index.html"
  std::string_view content_type;
  std::size_t size;  // uncompressed
  const unsigned char* data;
  std::size_t compressed_size;
};

class AssetTable {
 public:
  explicit AssetTable(std::span<const Asset> entries) : entries_(entries) {}

  // "/" stands for the entry document. Paths are case-sensitive; a query or fragment is ignored.
  std::optional<Asset> find(std::string_view path) const;
  std::size_t size() const { return entries_.size(); }

 private:
  std::span<const Asset> entries_;
};

support::Result<std::string> inflate(const Asset& asset);

// The table generated from the interface build and linked into the executable.
const AssetTable& embedded_assets();

inline constexpr std::string_view kEntryDocument = "/index.html";

}  // namespace assets
