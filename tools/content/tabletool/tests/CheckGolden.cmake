# Runs tabletool on the fixture sources and compares its table with the hand-written bytes.
# -D TOOL=<tabletool> -D SOURCE_DIR=<this folder> -D WORK_DIR=<scratch folder>
set(INPUT_DIR ${SOURCE_DIR}/Tables)
set(GOLDEN ${SOURCE_DIR}/Golden.hex)
set(OUTPUT Config/Golden.bin)
include(${CMAKE_CURRENT_LIST_DIR}/../../common/CheckGolden.cmake)
foreach(list Module/BackGround/bg001.npModule.bin Sprite/Character/Chara_Test.npSprite.bin)
    if(NOT EXISTS ${WORK_DIR}/${list})
        message(FATAL_ERROR "${list} was not written")
    endif()
endforeach()
