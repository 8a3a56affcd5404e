// The documents of one export's file, in its order, as the payments and the
// export marks find them again. They go into a temporary file as they are
// posted (gone with the object, or with the process) and are read back from
// it, so that memory does not grow with the number of documents.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

namespace velorin::shop {

// A document of the file, as the payments and the export marks find it again.
struct ExportedDocument {
    bool receipt = true;  // else a cash document
    int number = 0;       // "Cislo": the internal number
    std::string doklad;   // "Doklad": the number people read
};

// The temporary file cannot be made, written or read back; what() is the
// Czech text for the user.
class ExportedDocumentsError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class ExportedDocuments {
  public:
    ExportedDocuments() = default;
    ExportedDocuments(ExportedDocuments&&) noexcept = default;
    ExportedDocuments& operator=(ExportedDocuments&&) noexcept = default;

    // Appends a document; throws ExportedDocumentsError.
    void add(const ExportedDocument& document);
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }

    // Reads the documents back from the first, in the order they were added.
    // One reader at a time; adding while reading is not allowed.
    class Reader {
      public:
        // The next document into `document`; false after the last one.
        // Throws ExportedDocumentsError for a file that does not read back.
        bool next(ExportedDocument& document);

      private:
        friend class ExportedDocuments;
        explicit Reader(const ExportedDocuments& documents);
        const ExportedDocuments& documents_;
        std::size_t read_ = 0;
    };
    // Throws ExportedDocumentsError when the file cannot be rewound.
    Reader read() const;

  private:
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_{nullptr, &std::fclose};
    std::size_t count_ = 0;
};

}  // namespace velorin::shop
