// Reads the title line of a course file.
#include "world/course_title.h"

#include "platform/files.h"
#include "world/text_file.h"

#include <cstdio>

std::string CourseTitleOf(const char* CourseFile) {
    std::string reason;
    std::FILE* file = OpenRegularFile(CourseFile, reason);
    if (file == nullptr) {
        return "";
    }
    std::string title;
    int c = 0;
    // The line ends as every line of the course does: at a CR, an LF or the character 26.
    while (title.size() < MaxCourseTitleChars && (c = std::fgetc(file)) != EOF && c != '\r' &&
           c != '\n' && c != 26) {
        title.push_back(static_cast<char>(c));
    }
    std::fclose(file);
    return title;
}

std::string CourseTitle(const std::string& Folder) {
    return CourseTitleOf(DataFilePath(Folder, "COURSE1.TXT").c_str());
}
