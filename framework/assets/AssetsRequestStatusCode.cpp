/*
 * Gives asset status codes their messages and translates the file downloader's codes into asset
 * codes, so that requests report one set of numbers whichever step failed.
 */
#include "framework/assets/AssetsRequestStatusCode.h"

#include "framework/assets/web/FileDownloaderStatusCode.h"

namespace Strova::Assets {

// An unlisted code gives an empty string. Used as an AssetRequest's error, that makes
// Finish(false) report UnknownError in place of the status set.
std::string AssetsRequestStatusCode::GetMessage(int32_t statusCode) {
    switch (statusCode) {
        case Success: return "Loading the resource has loaded successfully.";
        case UnknownError: return "Unknown assets request error.";
        case ResourceSaveFailed: return "Unknown error while saving the resource on disk.";
        case NoSpaceOnDisk: return "Not enough space on disk to save the resource.";
        case ResourceLoadFailed: return "Unknown error while loading the resource to memory.";
        case BadWebRequest: return "Invalid web request. Check settings of the resource variant in the config.";
        case WebRequestCanceled: return "Web request has been cancelled.";
        case AlreadyDownloading: return "Already downloading the assets resource by another request.";
        case ClientClosedRequest: return "Client closed the request.";
        case ServerError: return "Unknown server error.";
        default: return {};
    }
}

int32_t AssetsRequestStatusCode::AnalyzeFileDownloaderStatusCode(int32_t fileDownloaderStatusCode) {
    using F = Web::FileDownloaderStatusCode;
    switch (fileDownloaderStatusCode) {
        case F::Success: return Success;
        case F::UnknownError: return UnknownError;
        case F::FileSaveFailed: return ResourceSaveFailed;
        case F::NoSpaceOnDisk: return NoSpaceOnDisk;
        // An existing file that blocks the save has no asset code of its own and counts as a
        // failed save.
        case F::FileAlreadyExist: return ResourceSaveFailed;
        case F::BadWebRequest: return BadWebRequest;
        case F::WebRequestCanceled: return WebRequestCanceled;
        case F::ServerError: return ServerError;
        // Codes without a case must not pass for success, so they become UnknownError.
        default: return UnknownError;
    }
}

}  // namespace Strova::Assets
