/*
 * Gives each download outcome code its English text and folds HTTP statuses into those codes.
 * FileDownloadRequest takes its time-out text from the first and the code of a failed transfer
 * from the second.
 */
#include "framework/assets/web/FileDownloaderStatusCode.h"

namespace Strova::Web {

std::string FileDownloaderStatusCode::GetMessage(int32_t statusCode) {
    switch (statusCode) {
        case Success: return "File has been successfully downloaded.";
        case UnknownError: return "Unknown file downloading error.";
        case Timeout: return "Request timed out.";
        case FileSaveFailed: return "Unknown error while saving file on disk.";
        case NoSpaceOnDisk: return "Not enough space on disk to save file.";
        case FileAlreadyExist:
            return "Destination target file exists. Set OverwriteIfExists to true, if you want to enable file overwrites";
        case BadWebRequest: return "Invalid web request.";
        case WebRequestCanceled: return "Web request has been cancelled.";
        case ServerError: return "Unknown server error.";
        default: return {};
    }
}

int32_t FileDownloaderStatusCode::AnalyzeHttpStatusCode(int32_t httpStatusCode) {
    // Zero and negative values land here as well, so a missing status counts as a bad request.
    if (httpStatusCode < 200) return BadWebRequest;
    if (httpStatusCode < 300) return Success;
    if (httpStatusCode >= 500 && httpStatusCode < 600) return ServerError;
    // Reached by 3xx too: a redirect that is still the final answer is a failure.
    return BadWebRequest;
}

}  // namespace Strova::Web
