#pragma once
#include <cstdint>
#include <string>

namespace Strova::Assets {

// How an asset request ended.
class AssetsRequestStatusCode {
public:
    static constexpr int32_t Success = 0;
    static constexpr int32_t UnknownError = 1;
    static constexpr int32_t ResourceSaveFailed = 100;
    static constexpr int32_t NoSpaceOnDisk = 101;
    static constexpr int32_t ResourceLoadFailed = 200;
    static constexpr int32_t BadWebRequest = 400;
    static constexpr int32_t WebRequestCanceled = 401;
    static constexpr int32_t AlreadyDownloading = 402;
    static constexpr int32_t ClientClosedRequest = 499;
    static constexpr int32_t ServerError = 500;

    // Empty for any other value.
    static std::string GetMessage(int32_t statusCode);
    // The asset status of a file download's status; a time-out and unknown values are 1.
    static int32_t AnalyzeFileDownloaderStatusCode(int32_t fileDownloaderStatusCode);
};

}  // namespace Strova::Assets
