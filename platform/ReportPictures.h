#pragma once

#include "ReportPage.h"

// The pictures of a report that embeds them: JPEG, BMP, GIF and PNG files as they are, TIFF files
// (which browsers do not show) decoded and encoded again as PNG.
class CQtPictureSource final : public IPictureSource {
public:
    bool Take(const std::string& folderText, const std::string& name, std::string_view extension,
              CEmbeddedPicture& picture) const override;
};
