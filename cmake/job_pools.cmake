# How many compilers and linkers Ninja runs at once, sized when the build is
# configured: no more than the cores this process may run on (taskset,
# cpusets), and no more than the free memory holds. With the sanitizers a
# compile takes 150 MB at the median, 340 MB at the 90th percentile and
# 630 MB at most (the largest test sources), a link of the test program
# 280 MB; optimised, 105 MB at the median and 220 MB at most. A job is
# reckoned at a little above the 90th percentile, as the largest sources
# rarely meet. Make ignores pools, which is why the presets and
# debian/rules build with Ninja.
#
# -DVORNHELM_COMPILE_JOBS=N and -DVORNHELM_LINK_JOBS=N set the pools by hand;
# otherwise they are measured again at every configure.

if(VORNHELM_SANITIZE OR VORNHELM_THREAD_SANITIZE)
  set(mb_per_job 450)
else()
  set(mb_per_job 300)
endif()

execute_process(COMMAND nproc OUTPUT_VARIABLE usable_cores
                OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE nproc_status)
if(NOT nproc_status EQUAL 0 OR NOT usable_cores MATCHES "^[0-9]+$")
  cmake_host_system_information(RESULT usable_cores QUERY NUMBER_OF_LOGICAL_CORES)
endif()
cmake_host_system_information(RESULT free_mb QUERY AVAILABLE_PHYSICAL_MEMORY)

math(EXPR memory_jobs "${free_mb} / ${mb_per_job}")
set(fitting_jobs ${usable_cores})
if(memory_jobs LESS fitting_jobs)
  set(fitting_jobs ${memory_jobs})
endif()
if(fitting_jobs LESS 1)
  set(fitting_jobs 1)
endif()
# Links are few and come last, where they wait on one another anyway; two
# at once keep the tail short without doubling its memory.
set(fitting_links 2)
if(fitting_jobs LESS fitting_links)
  set(fitting_links ${fitting_jobs})
endif()

if(NOT DEFINED VORNHELM_COMPILE_JOBS)
  set(VORNHELM_COMPILE_JOBS ${fitting_jobs})
endif()
if(NOT DEFINED VORNHELM_LINK_JOBS)
  set(VORNHELM_LINK_JOBS ${fitting_links})
endif()
message(STATUS "Build jobs: ${VORNHELM_COMPILE_JOBS} compiles, ${VORNHELM_LINK_JOBS} links "
               "(${usable_cores} usable cores, ${free_mb} MB free at ${mb_per_job} MB a job)")

set_property(GLOBAL APPEND PROPERTY JOB_POOLS
             vornhelm_compile=${VORNHELM_COMPILE_JOBS} vornhelm_link=${VORNHELM_LINK_JOBS})
set(CMAKE_JOB_POOL_COMPILE vornhelm_compile)
set(CMAKE_JOB_POOL_LINK vornhelm_link)
