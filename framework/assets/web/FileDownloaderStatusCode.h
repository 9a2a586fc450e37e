#pragma once
#include <cstdint>
#include <string>

namespace Strova::Web {

// How a file download ended.
class FileDownloaderStatusCode {
public:
    static constexpr int32_t Success = 0;
    static constexpr int32_t UnknownError = 1;
    static constexpr int32_t Timeout = 2;
    static constexpr int32_t FileSaveFailed = 100;
    static constexpr int32_t NoSpaceOnDisk = 101;
    static constexpr int32_t FileAlreadyExist = 102;
    static constexpr int32_t BadWebRequest = 400;
    static constexpr int32_t WebRequestCanceled = 401;
    static constexpr int32_t ServerError = 500;

    // Empty for a value that is none of the above.
    static std::string GetMessage(int32_t statusCode);
    // Below 200 and from 300 to 499 or 600 up: 400; 2xx: 0; 5xx: 500.
    static int32_t AnalyzeHttpStatusCode(int32_t httpStatusCode);
};

}  // namespace Strova::Web
