/*
 * Declares nineteen media types as rows of a static table and gives each a named accessor. Three
 * things must agree: the row order, the index in each accessor, and the names in All, which is a
 * separate constant and not derived from the rows. Initialize builds and registers the records;
 * the accessors return null before that.
 */
#include "menus/MediaFileTypes.h"

#include "menus/FileTypeModule.h"

namespace {

// The values are kept exactly as other systems have always declared these types, irregular ones
// included (three-letter codes, the blank in " .m4v", the repeated ".avi").
FileTypeModule& module()
{
    // An extension does not identify a single type: ".mp3" stands under both audio/mp3 and
    // audio/mpeg, so typesForFileName can return several names for one file.
    static FileTypeModule table({
        {"video/quicktime", ".mov;.moov;.qt", "MooV", "????", "", true, ", public.data", nullptr},
        {"video/mpeg", ".m1v;.mpe;.mpeg", "MPEG", "????", "", true, ", public.data", nullptr},
        {"video/mpg", ".mpg", "MPG", "????", "", true, ", public.data", nullptr},
        {"audio/mp3", ".mp3", "MPG3", "????", "", true, ", public.data", nullptr},
        {"audio/aiff", ".aiff;.aif;.aifc;.cdda", "AIFF", "????", "", true, ", public.data", nullptr},
        {"audio/wav", ".wav", ".WAV", "????", "", true, ", public.data", nullptr},
        {"video/avi", ".avi;.avi;.vfw", "VfW", "TVOD", "", true, ", public.data", nullptr},
        {"video/mp4", ".mp4;.mpg4; .m4v", "mpg4", "TVOD", "", true, ", public.data", nullptr},
        {"audio/m4a", ".m4a", "M4A", "hook", "", true, ", public.data", nullptr},
        {"audio/m4p", ".m4p", "M4P", "hook", "", true, ", public.data", nullptr},
        {"application/smil", ".smi;.sml;.smil", ".SMI", "TVOD", "", true, ", public.data", nullptr},
        {"video/x-dv", ".dv;.dif", "dvc!", "TVOD", "", true, ", public.data", nullptr},
        {"video/x-ms-wmv", ".wmv;.wma;.asf", "ASF_", "TVOD", "", true, ", public.data", nullptr},
        {"audio/cda", ".cda", "????", "????", "", true, ", public.data", nullptr},
        {"video/3gpp", ".3gp;.3gpp", "3gpp", "", "", true, ", public.data", nullptr},
        {"audio/aac", ".aac;.adts", "adts", "", "", true, ", public.data", nullptr},
        {"video/x-m4v", ".m4v", "M4V ", "", "", true, ", public.data", nullptr},
        {"audio/mpeg", ".mpeg;.mpg;.m1s;.m1a;.mp2;.mpm;.mpa;.m2a;.mp3;.swa", "MPEG", "", "", true,
         ", public.data", "public.mpeg"},
        {"video/MP2T", ".mts;.m2ts;.ts", "", "", "video/MP2T", true, ", public.data", nullptr},
    });
    return table;
}

} // namespace

namespace MediaFileTypes {

const FileType* VideoQuicktime()
{
    // The index is the row's position in the table; a row inserted above others would shift the
    // later accessors to the wrong types and still compile, while an appended row leaves them
    // alone.
    return module().record(0);
}

const FileType* VideoMpeg()
{
    return module().record(1);
}

const FileType* VideoMpg()
{
    return module().record(2);
}

const FileType* AudioMp3()
{
    return module().record(3);
}

const FileType* AudioAiff()
{
    return module().record(4);
}

const FileType* AudioWav()
{
    return module().record(5);
}

const FileType* VideoAvi()
{
    return module().record(6);
}

const FileType* VideoMp4()
{
    // The blank before ".m4v" stays in this record's extension text, but matching trims it, so
    // "a.m4v" fits both this type and VideoXM4v.
    return module().record(7);
}

const FileType* AudioM4a()
{
    return module().record(8);
}

const FileType* AudioM4p()
{
    return module().record(9);
}

const FileType* ApplicationSmil()
{
    return module().record(10);
}

const FileType* VideoXDv()
{
    return module().record(11);
}

const FileType* VideoXMsWmv()
{
    return module().record(12);
}

const FileType* AudioCda()
{
    return module().record(13);
}

const FileType* Video3gpp()
{
    return module().record(14);
}

const FileType* AudioAac()
{
    return module().record(15);
}

const FileType* VideoXM4v()
{
    return module().record(16);
}

const FileType* AudioMpeg()
{
    // This is the one row here with a type identifier, so the build calls setUTI for this record
    // alone.
    return module().record(17);
}

const FileType* VideoMP2T()
{
    return module().record(18);
}

const std::vector<const FileType*>& pAllFileTypes()
{
    return module().allFileTypes();
}

QString All()
{
    // The names must match the rows letter for letter, case included ("video/MP2T"), because both
    // the registry's find and the drop check compare them exactly.
    return QStringLiteral("video/quicktime;video/mpeg;video/mpg;audio/mp3;audio/aiff;audio/wav;video/"
                          "avi;video/mp4;audio/m4a;audio/m4p;application/smil;video/x-dv;video/"
                          "x-ms-wmv;audio/cda;video/3gpp;audio/aac;video/x-m4v;audio/mpeg;video/MP2T");
}

void Initialize()
{
    module().build();
}

} // namespace MediaFileTypes
