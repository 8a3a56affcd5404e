# Configure-time check of the layers (docs/architecture.md, "Layers"): no
# library of the product, and not the accounting interface either, links the
# stand-in (a target defined under src/money), directly or through another
# library; a product program gets it only as its chosen back end
# (velorin_choose_accounting), never in its own link list. The include rules
# are checked by scripts/check-layers.

# The stand-in's own programs, and the screenshot tool that builds sample
# installations, link the stand-in like the tests do.
set(VELORIN_STANDIN_PROGRAMS mons3 money-admin vlrscreens)

function(velorin_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    velorin_collect_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# "product", "interface", "standin", "program" (a product program) or "other"
# (tests, benchmarks, the stand-in's programs).
function(velorin_layer_of target out)
  get_target_property(dir ${target} SOURCE_DIR)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${dir})
  set(layer other)
  if(rel MATCHES "^src/money(/|$)")
    set(layer standin)
  elseif(rel MATCHES "^src/accounting(/|$)")
    set(layer interface)
  elseif(rel MATCHES "^src/(common|bridge|central|shop|launcher|installer)(/|$)")
    set(layer product)
  elseif(rel MATCHES "^apps/([^/]+)")
    if(NOT CMAKE_MATCH_1 IN_LIST VELORIN_STANDIN_PROGRAMS)
      set(layer program)
    endif()
  endif()
  set(${out} ${layer} PARENT_SCOPE)
endfunction()

# The targets that `target` links, its own and its libraries' interface links;
# generator expressions are left out (the chosen back end is one).
function(velorin_linked_targets target out)
  set(linked)
  foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
    get_target_property(items ${target} ${property})
    if(NOT items)
      continue()
    endif()
    foreach(item IN LISTS items)
      if(item MATCHES "^\\$<LINK_ONLY:([^$<>]+)>$")
        set(item ${CMAKE_MATCH_1})
      endif()
      if(NOT item MATCHES "^\\$<" AND TARGET ${item})
        get_target_property(aliased ${item} ALIASED_TARGET)
        if(aliased)
          set(item ${aliased})
        endif()
        list(APPEND linked ${item})
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES linked)
  set(${out} ${linked} PARENT_SCOPE)
endfunction()

# Fails with the chain of links from `start` to the first stand-in target.
function(velorin_check_no_standin start)
  set(queue ${start})
  set(seen ${start})
  set(chain_${start} ${start})
  while(queue)
    list(POP_FRONT queue current)
    velorin_linked_targets(${current} linked)
    foreach(next IN LISTS linked)
      if(next IN_LIST seen)
        continue()
      endif()
      list(APPEND seen ${next})
      set(chain_${next} "${chain_${current}} -> ${next}")
      velorin_layer_of(${next} layer)
      if(layer STREQUAL "standin")
        get_target_property(dir ${start} SOURCE_DIR)
        message(FATAL_ERROR "Layers: ${start} (${dir}) links the accounting stand-in: "
                            "${chain_${next}}. The product sees the accounting system only "
                            "through velorin_accounting; a program chooses its back end "
                            "with ACCOUNTING (velorin_program).")
      endif()
      list(APPEND queue ${next})
    endforeach()
  endwhile()
endfunction()

function(velorin_check_layers)
  velorin_collect_targets(${PROJECT_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "UTILITY")
      continue()
    endif()
    velorin_layer_of(${target} layer)
    if(layer MATCHES "^(product|interface|program)$")
      velorin_check_no_standin(${target})
    endif()
  endforeach()
endfunction()
