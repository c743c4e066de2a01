// A Kelpa document read for its thumbnail alone: the root's children are walked for the image record.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "thumbnail/document/byte_source.h"
#include "thumbnail/document/image_record.h"

class KelpaFileDoc {
 public:
  enum class State {
    Empty,             // nothing read yet
    Thumbnail,         // the document holds a readable thumbnail
    NoThumbnail,       // a sound document without one
    NotChunkDocument,  // no root magic: the older flat format, or another kind of file
    Unreadable,        // the file cannot be opened or read
    Damaged,           // a chunk's lengths or the thumbnail's size do not fit the bytes
  };

  // Reads the document at `path`; the result is also kept in state() and Error().
  State ReadFile(const std::filesystem::path& path);
  // Reads a document held in memory.
  State ReadBytes(std::span<const std::uint8_t> bytes);
  // Forgets what was read.
  void DeleteContents();

  State state() const { return state_; }
  // Says what was wrong or missing, unless the state is Thumbnail or Empty.
  const std::string& Error() const { return error_; }
  // The stored thumbnail; empty unless the state is Thumbnail.
  const thumbnail::ImageRecord& Thumbnail() const { return thumbnail_; }

 private:
  State Read(const thumbnail::ByteSource& source);
  State Finish(State state, std::string error);

  State state_ = State::Empty;
  std::string error_;
  thumbnail::ImageRecord thumbnail_;
};
