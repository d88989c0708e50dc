// The product's name and version, shown in titles and by the command-line tool.
#pragma once

namespace rurez {

inline constexpr const char *PRODUCT_NAME = "Rurez Uvoveve Zeduvid";
inline constexpr const char *APP_VERSION = "1.0.2";

} // namespace rurez
