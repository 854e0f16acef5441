// Which course this is: a hash of the bytes of its two text files, so a changed course is a new
// one.
#pragma once

#include <cstdint>
#include <string>

// 64-bit FNV-1a over each file's bytes and then its length, course file first; 0 when either
// file cannot be read (no course then has a record or a demo of its own).
uint64_t CourseHashOf(const char* CourseFile, const char* ObjectFile);
// The course in Folder ("" for the current folder): COURSE1.TXT and RACE.LST.
uint64_t CourseHash(const std::string& Folder);
