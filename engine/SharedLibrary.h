#pragma once
#include <mutex>
#include <string>

namespace engine {

// A shared library opened at its first use instead of when the program starts, so a run that
// never needs it maps neither it nor the libraries it needs. Its functions are looked up by name.
// Open and Function may be called from any thread; the library stays open for the process.
class SharedLibrary {
public:
    explicit SharedLibrary(std::string fileName) : _fileName(std::move(fileName)) {}
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // Opens it the first time; false, with the reason in `error` when given, when it cannot be.
    bool Open(std::string* error = nullptr);
    // The function of that name once opened, else null (with the reason when given).
    template <class F>
    F* Function(const char* name, std::string* error = nullptr) {
        return reinterpret_cast<F*>(Symbol(name, error));
    }

    // Fills a table of function pointers by name; after the first name that is missing it fills no
    // more, and the reason stays in `failure`.
    class Binder {
    public:
        Binder(SharedLibrary& library, std::string& failure) : _library(library), _failure(failure) {}
        template <class F>
        void operator()(F*& slot, const char* name) {
            if (_found) slot = _library.Function<F>(name, &_failure);
            _found = _found && slot;
        }
        bool Found() const { return _found; }

    private:
        SharedLibrary& _library;
        std::string& _failure;
        bool _found = true;
    };

private:
    void* Symbol(const char* name, std::string* error);

    std::string _fileName;
    std::once_flag _once;
    void* _handle = nullptr;
    std::string _failure;
};

}  // namespace engine
